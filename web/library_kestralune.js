// Emscripten script library of the web build: SDL's audio back-end calls emscripten helpers
// from its inline script, which the linker cannot see; this entry pulls them in.
mergeInto(LibraryManager.library, {
  kestralune_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  kestralune_sdl_helpers: function() {},
});
