// SPDX-License-Identifier: GPL-3.0-or-later
// Each run is a machine of its own: a new instance of the program, with fresh memory and a
// fresh time of day, that reads the score file back from the browser's storage. The
// program is fetched and compiled once, for every run. A watch (krablo-watch.js) starts its
// run with words and files of its own.
var compiled = null;
function play(watch) {
  document.getElementById('ended').hidden = true;
  window.Module = Object.assign({
    instantiateWasm: function(imports, done) {
      compiled = compiled || WebAssembly.compileStreaming(fetch('krablo.wasm'));
      compiled.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) { done(instance, module); });
      }).catch(function(error) { console.warn('krablo: the program could not start: ' + error); });
      return {};
    },
  }, watch || {});
  createKrablo(window.Module);
}
document.getElementById('again').addEventListener('click', function(e) {
  e.currentTarget.blur();
  play();
});
// The program's script is loaded asynchronously; the page's load waits for it.
window.addEventListener('load', function() {
  if (window.krabloWatch) {
    window.krabloWatch(play);
  } else {
    play();
  }
});
