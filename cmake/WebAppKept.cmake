# The web app kept by the browser: its icons, its manifest and its service worker, whose version
# is a digest of the app's files (platform/web/app/make-kept.mjs), written after every build of
# the app or its page.
find_program(PW_NODE node REQUIRED)
set(kept_dir ${CMAKE_SOURCE_DIR}/platform/web/app)
add_custom_target(web_kept ALL
  COMMAND ${PW_NODE} ${kept_dir}/make-kept.mjs ${CMAKE_BINARY_DIR}/bin ${PW_RESOURCE_DIR}
  COMMENT "Writing the web app's service worker and manifest"
  VERBATIM)
add_dependencies(web_kept pennywhim web_page web_groups)
