// The unit tests under Node (cmake/WebTests.cmake): the real file system is the data directory's
// (NODERAWFS), so a write is durable as soon as it is written; Node 20 has no navigator, which
// emscripten asks for the number of cores.
Module.pwDurableByFileSystem = true;
if (typeof navigator === 'undefined') {
  globalThis.navigator = { hardwareConcurrency: require('os').cpus().length };
}
