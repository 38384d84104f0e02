// Runs scripts off the page's main thread, so a long one never freezes the page; the page stops
// a run by ending this worker.
importScripts('scrfx.js', 'runner.js');

const ready = scrfx_module();

self.onmessage = async (event) => {
  const { source, options } = event.data;
  try {
    const m = await ready;
    const started = performance.now();
    const result = scrfx_runner.run(m, source, options);
    result.ms = performance.now() - started;
    self.postMessage({ result }, [result.output.buffer, result.frames.buffer, result.frame_modes.buffer, result.page.buffer]);
  } catch (e) {
    // The module itself failed (memory beyond its limit): the run has no result to show.
    self.postMessage({ failure: String(e && e.message ? e.message : e) });
  }
};
