#!/bin/sh
# Parameterised tests are named by their cases (a name generator, PrintTo for the parameter),
# never by the bytes of their parameters, which hold pointers and change from build to build.
# $1: the ctest command, $2: the build folder.
bytes=$("$1" --test-dir "$2" -N | grep 'byte object')
if [ -n "$bytes" ]; then
  echo "tests named by the bytes of their parameters (give them a name generator or a PrintTo):"
  echo "$bytes"
  exit 1
fi
