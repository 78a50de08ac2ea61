// SDL's browser audio calls the runtime helpers autoResumeAudioContext and dynCall from its inline
// JavaScript, which the linker cannot see: this entry, included by name, pulls them in.
mergeInto(LibraryManager.library, {
  wr_sdl_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  wr_sdl_runtime: function () {},
});
