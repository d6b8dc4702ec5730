// The one source of the test framework's precompiled header target: the
// header is built with this file and reused by every test program.
