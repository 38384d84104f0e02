// The playground page: an editor, a worker that runs the script, and a player that shows the
// recorded pauses on the canvas in real time, as the live view paces them.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const page_bytes = scrfx_runner.page_bytes;
  const frame_bytes = scrfx_runner.frame_bytes;
  // As the scrfx command: the live view's step length, a script's largest size.
  const default_step_ns = 250000;
  const max_script_bytes = 4 << 20;
  // Evaluation steps a run may take: far past any real script (the demo takes a few thousand),
  // and a few seconds of a runaway one.
  const max_steps = 20000000;
  // A run that has not ended by then is stopped: building long strings is slow per step.
  const max_run_ms = 30000;
  // The PC's text modes blink at 1.875 Hz.
  const blink_half_ms = 1000 / 1.875 / 2;

  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const editor = $('source');
  let module = null;  // the page's own copy, for drawing
  let worker = null;
  let run_id = 0;
  let run_timer = 0;

  // What is on the screen and how it plays.
  const player = {
    result: null,
    frames: 0,       // pauses recorded
    shown: -1,       // the frame on the canvas; frames means the final page
    starts: [],      // each frame's start, in ns of paced time
    end_ns: 0,
    origin: 0,       // performance.now() at paced time 0
    paused: false,
    paused_at_ns: 0,
    raf: 0,
    blink_timer: 0,
    page: new Uint8Array(page_bytes),
    mode: 3,
  };

  // Blank, as after a mode set: spaces in attribute 07h.
  function blank_page() {
    const p = new Uint8Array(page_bytes);
    for (let k = 0; k < page_bytes; k += 2) {
      p[k] = 0x20;
      p[k + 1] = 0x07;
    }
    return p;
  }

  // ---- parameters

  function decode_base64url(text) {
    if (!/^[A-Za-z0-9_-]*={0,2}$/.test(text) || text.replace(/=+$/, '').length % 4 === 1)
      throw new Error('the run parameter is not base64url text');
    const b64 = text.replace(/=+$/, '').replace(/-/g, '+').replace(/_/g, '/');
    const binary = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
    const bytes = new Uint8Array(binary.length);
    for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
    return bytes;
  }

  function encode_base64url(bytes) {
    let binary = '';
    for (let k = 0; k < bytes.length; k += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function read_parameters() {
    // The fragment may carry them too: it never goes to the server, whose request line may be
    // too short for a long script.
    const q = new URLSearchParams(location.search);
    for (const [k, v] of new URLSearchParams(location.hash.replace(/^#/, ''))) q.set(k, v);
    const p = { problems: [], run: null, step_ns: default_step_ns, mode: 3, blink: false, bare: false };
    if (q.has('step-ns')) {
      const v = q.get('step-ns');
      if (/^\d{1,12}$/.test(v)) p.step_ns = Number(v);
      else p.problems.push(`step-ns must be a whole number of nanoseconds, not "${v}"`);
    }
    if (q.has('mode')) {
      const v = q.get('mode');
      if (v === '3' || v === '7') p.mode = Number(v);
      else p.problems.push(`mode must be 3 or 7, not "${v}"`);
    }
    if (q.has('blink')) {
      const v = q.get('blink');
      if (v === '' || v === '1' || v === 'true') p.blink = true;
      else if (v !== '0' && v !== 'false') p.problems.push(`blink must be 1 or 0, not "${v}"`);
    }
    p.bare = q.get('view') === 'bare';
    if (q.has('run')) {
      try {
        p.run = decode_base64url(q.get('run'));
        if (p.run.length > max_script_bytes) throw new Error(`the script in the link is larger than ${max_script_bytes >> 20} MiB`);
      } catch (e) {
        p.run = null;
        p.problems.push(e.message);
      }
    }
    return p;
  }

  // ---- drawing

  function draw(page, mode) {
    if (!module) return;
    const blink = $('blink').checked;
    const visible = !blink || Math.floor(performance.now() / blink_half_ms) % 2 === 0;
    const picture = scrfx_runner.render(module, page, mode, blink, visible);
    if (canvas.width !== picture.width || canvas.height !== picture.height) {
      canvas.width = picture.width;
      canvas.height = picture.height;
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(picture.rgba.buffer), picture.width, picture.height), 0, 0);
    player.page = page;
    player.mode = mode;
    keep_blinking();
  }

  // While the page on the canvas has blinking cells, it is drawn again at every half cycle.
  function keep_blinking() {
    clearTimeout(player.blink_timer);
    player.blink_timer = 0;
    if (!$('blink').checked || !scrfx_runner.page_blinks(module, player.page, player.mode)) return;
    const now = performance.now();
    const next = (Math.floor(now / blink_half_ms) + 1) * blink_half_ms;
    player.blink_timer = setTimeout(() => draw(player.page, player.mode), next - now + 1);
  }

  // ---- playing

  function frame_page(k) {
    const r = player.result;
    return r.frames.subarray(k * frame_bytes + 4, (k + 1) * frame_bytes);
  }

  function frame_steps(k) {
    const f = player.result.frames;
    const at = k * frame_bytes;
    return (f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (f[at + 3] << 24)) >>> 0;
  }

  function step_ns() {
    const v = Number($('step-ns').value);
    return Number.isFinite(v) && v >= 0 ? v : default_step_ns;
  }

  // Each pause starts when the one before has waited its steps.
  function time_frames() {
    const ns = step_ns();
    let t = 0;
    player.starts = new Array(player.frames);
    for (let k = 0; k < player.frames; ++k) {
      player.starts[k] = t;
      t += frame_steps(k) * ns;
    }
    player.end_ns = t;
  }

  function show(k) {
    if (k === player.shown) return;
    player.shown = k;
    const r = player.result;
    if (k >= player.frames) draw(r.page, r.mode);
    else draw(frame_page(k), r.frame_modes[k]);
    show_output(k >= player.frames ? Infinity : k + 1);
    if (k >= player.frames) finish();
    else set_status(`pause ${k + 1} of ${r.pauses}${player.paused ? ' (paused)' : ''}`);
  }

  // The ? lines printed before the pauses shown so far.
  function show_output(frames_shown) {
    const r = player.result;
    let lines = 0;
    while (lines < r.output_at.length && r.output_at[lines] <= frames_shown) ++lines;
    // Each line's bytes by their glyphs; the newlines that end them stay newlines.
    let text = '';
    for (let n = 0, at = 0; n < lines; ++n) {
      const end = r.output.indexOf(10, at);
      text += scrfx_runner.cp437_text(module, r.output.subarray(at, end)) + '\n';
      at = end + 1;
    }
    if ($('output').textContent !== text) $('output').textContent = text;
  }

  function paced_now() {
    return player.paused ? player.paused_at_ns : (performance.now() - player.origin) * 1e6;
  }

  function frame_at(ns) {
    // The last frame started by then; past the last frame's wait, the final page.
    if (ns >= player.end_ns) return player.frames;
    let lo = 0;
    let hi = player.frames - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (player.starts[mid] <= ns) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  function tick() {
    player.raf = 0;
    if (!player.result || player.paused) return;
    show(frame_at(paced_now()));
    if (player.shown < player.frames) player.raf = requestAnimationFrame(tick);
  }

  function play(result) {
    stop_playing();
    player.result = result;
    player.frames = result.frames.length / frame_bytes;
    player.shown = -1;
    player.paused = false;
    time_frames();
    player.origin = performance.now();
    set_buttons(true);
    if (player.frames === 0) return show(0);
    show(frame_at(0));
    if (player.shown < player.frames) player.raf = requestAnimationFrame(tick);
  }

  function stop_playing() {
    if (player.raf) cancelAnimationFrame(player.raf);
    player.raf = 0;
  }

  function toggle_pause() {
    if (!player.result || player.shown >= player.frames) return;
    if (player.paused) {
      player.paused = false;
      player.origin = performance.now() - player.paused_at_ns / 1e6;
      player.raf = requestAnimationFrame(tick);
    } else {
      player.paused_at_ns = paced_now();
      player.paused = true;
      stop_playing();
    }
    $('pause').textContent = player.paused ? 'Resume' : 'Pause';
    set_status(`pause ${player.shown + 1} of ${player.result.pauses}${player.paused ? ' (paused)' : ''}`);
  }

  function step_once() {
    if (!player.result || player.shown >= player.frames) return;
    if (!player.paused) toggle_pause();
    const next = player.shown + 1;
    player.paused_at_ns = next < player.frames ? player.starts[next] : player.end_ns;
    show(next);
  }

  // The run is over on the screen: its final page, its output, its error.
  function finish() {
    const r = player.result;
    stop_playing();
    set_buttons(false);
    show_errors(r.errors);
    const kept = player.frames < r.pauses ? `; the first ${player.frames} of its ${r.pauses} pauses were kept` : '';
    const summary = `${r.pauses} pause${r.pauses === 1 ? '' : 's'}, ${r.steps} steps, ${r.ms.toFixed(0)} ms${kept}`;
    if (r.status === 'done') {
      set_status(`done: ${summary}`);
      document.title = 'scrfx: done';
    } else {
      set_status(`stopped by an error: ${summary}`);
      document.title = 'scrfx: error';
    }
  }

  // ---- running

  function new_worker() {
    const w = new Worker('worker.js');
    w.onmessage = (event) => on_result(event.data);
    w.onerror = (event) => {
      event.preventDefault();
      fail(`the runner failed: ${event.message || 'it could not start'}`);
    };
    return w;
  }

  function run_script(bytes) {
    stop_run();
    stop_playing();
    player.result = null;
    show_errors([]);
    $('output').textContent = '';
    if (bytes.length > max_script_bytes) return fail(`the script is larger than ${max_script_bytes >> 20} MiB`);
    if (!worker) worker = new_worker();
    const id = ++run_id;
    const started = performance.now();
    document.title = 'scrfx: running';
    set_buttons(true);
    set_status('running…');
    run_timer = setInterval(() => {
      const ms = performance.now() - started;
      if (ms > max_run_ms) return fail(`the run was stopped after ${max_run_ms / 1000} s`);
      set_status(`running… ${(ms / 1000).toFixed(1)} s`);
    }, 250);
    worker.current = id;
    worker.postMessage({ source: bytes, options: { name: 'playground.prg', mode: Number($('mode').value), maxSteps: max_steps } });
  }

  function on_result(data) {
    clearInterval(run_timer);
    if (worker) worker.current = 0;
    if (data.failure) {
      // A module that failed may not run again: the next run starts a fresh worker.
      worker.terminate();
      worker = null;
      return fail(`the run stopped: ${data.failure}`);
    }
    const r = data.result;
    if (r.status === 'syntax error') {
      player.result = r;
      draw(blank_page(), Number($('mode').value));
      show_errors(r.errors);
      set_buttons(false);
      set_status('not run: the script has errors');
      document.title = 'scrfx: error';
      return;
    }
    play(r);
  }

  // Ending the worker ends a run wherever it is; the next run starts a fresh one.
  function stop_run() {
    clearInterval(run_timer);
    if (worker && worker.current) {
      worker.terminate();
      worker = null;
    }
  }

  function stop() {
    const running = worker && worker.current;
    stop_run();
    if (player.result && player.shown < player.frames) {
      // Stopped while playing: straight to the final screen.
      player.paused = false;
      show(player.frames);
      return;
    }
    if (running) {
      set_buttons(false);
      set_status('stopped');
      document.title = 'scrfx: stopped';
    }
  }

  function fail(message) {
    clearInterval(run_timer);
    stop_run();
    set_buttons(false);
    show_errors([{ text: message, line: 0, column: 0 }]);
    set_status('');
    document.title = 'scrfx: error';
  }

  function set_status(text) {
    $('status').textContent = text;
  }

  function set_buttons(running) {
    $('stop').disabled = !running;
    $('pause').disabled = !running;
    $('step').disabled = !running;
    $('pause').textContent = 'Pause';
  }

  // ---- editor

  function update_gutter() {
    const lines = editor.value.split(/\r\n|\r|\n/).length;
    const bad = new Set((player.result ? player.result.errors : []).map((e) => e.line));
    const gutter = $('gutter');
    gutter.textContent = '';
    for (let n = 1; n <= lines; ++n) {
      const span = document.createElement('span');
      span.textContent = n + '\n';
      if (bad.has(n)) span.className = 'bad';
      gutter.appendChild(span);
    }
    gutter.appendChild(document.createTextNode('\n'));
    place_marks();
  }

  // The bands behind the lines with errors, kept in place as the editor scrolls.
  function place_marks() {
    const marks = $('marks');
    marks.textContent = '';
    $('gutter').scrollTop = editor.scrollTop;
    const line_height = 18;
    const padding = 6;
    const lines = new Set((player.result ? player.result.errors : []).map((e) => e.line).filter((l) => l > 0));
    for (const line of lines) {
      const band = document.createElement('div');
      band.style.top = `${padding + (line - 1) * line_height - editor.scrollTop}px`;
      marks.appendChild(band);
    }
  }

  // The text offset of a line and column as the runner counts them: lines end at \n, \r\n or
  // \r, columns are characters from 1.
  function offset_of(line, column) {
    const text = editor.value;
    let at = 0;
    for (let l = 1; l < line && at < text.length; ++at) {
      if (text[at] === '\r' && text[at + 1] === '\n') ++at;
      if (text[at] === '\n' || text[at] === '\r') ++l;
    }
    for (let c = 1; c < column && at < text.length && text[at] !== '\n' && text[at] !== '\r'; ++c)
      at += text.codePointAt(at) > 0xffff ? 2 : 1;
    return at;
  }

  function go_to(line, column) {
    if (line <= 0) return;
    const at = offset_of(line, column);
    editor.focus();
    editor.setSelectionRange(at, at);
    // Bring the line into view, a few lines from the top.
    editor.scrollTop = Math.max(0, (line - 4) * 18);
    place_marks();
  }

  function show_errors(errors) {
    const list = $('errors');
    list.textContent = '';
    for (const e of errors) {
      const item = document.createElement('li');
      item.textContent = e.text;
      if (e.line > 0) {
        item.title = `line ${e.line}, column ${e.column}`;
        item.onclick = () => go_to(e.line, e.column);
      }
      list.appendChild(item);
    }
    update_gutter();
    if (errors.length && errors[0].line > 0 && !document.body.classList.contains('bare')) {
      const at = offset_of(errors[0].line, errors[0].column);
      editor.setSelectionRange(at, at);
      editor.scrollTop = Math.max(0, (errors[0].line - 4) * 18);
      place_marks();
    }
  }

  function editor_bytes() {
    return new TextEncoder().encode(editor.value);
  }

  function share() {
    const q = new URLSearchParams();
    q.set('run', encode_base64url(editor_bytes()));
    if (step_ns() !== default_step_ns) q.set('step-ns', String(step_ns()));
    if ($('mode').value !== '3') q.set('mode', $('mode').value);
    if ($('blink').checked) q.set('blink', '1');
    // Servers refuse request lines much past 8 KB; a longer link keeps its script in the fragment.
    let url = `${location.origin}${location.pathname}?${q}`;
    if (url.length > 8000) url = `${location.origin}${location.pathname}#${q}`;
    history.replaceState(null, '', url);
    const field = $('link');
    field.hidden = false;
    field.value = url;
    field.select();
    if (navigator.clipboard) navigator.clipboard.writeText(url).then(() => set_status('link copied'), () => {});
  }

  // The screen as --png writes it: the page on the canvas, its blinking text shown.
  function download_png() {
    if (!module) return;
    const picture = scrfx_runner.render(module, player.page, player.mode, $('blink').checked, true);
    const c = document.createElement('canvas');
    c.width = picture.width;
    c.height = picture.height;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(picture.rgba.buffer), picture.width, picture.height), 0, 0);
    c.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = 'scrfx.png';
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 1000);
    }, 'image/png');
  }

  // ---- start

  function fill_examples() {
    const menu = $('examples');
    const custom = document.createElement('option');
    custom.value = '';
    custom.textContent = '(your script)';
    menu.appendChild(custom);
    for (const e of self.scrfx_examples || []) {
      const o = document.createElement('option');
      o.value = e.name;
      o.textContent = e.name;
      menu.appendChild(o);
    }
    menu.onchange = () => {
      const e = (self.scrfx_examples || []).find((x) => x.name === menu.value);
      if (!e) return;
      editor.value = e.text;
      player.result = null;
      show_errors([]);
    };
  }

  function start(params) {
    document.body.classList.toggle('bare', params.bare);
    $('step-ns').value = String(params.step_ns);
    $('mode').value = String(params.mode);
    $('blink').checked = params.blink;
    fill_examples();
    if (params.run) {
      editor.value = new TextDecoder().decode(params.run);
      const same = (self.scrfx_examples || []).find((x) => x.text === editor.value);
      $('examples').value = same ? same.name : '';
    } else {
      const demo = (self.scrfx_examples || []).find((x) => x.name === 'demo.prg');
      if (demo) editor.value = demo.text;
      $('examples').value = demo ? 'demo.prg' : '';
    }
    editor.addEventListener('input', () => {
      $('examples').value = '';
      update_gutter();
    });
    editor.addEventListener('scroll', place_marks);
    editor.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
        e.preventDefault();
        run_script(editor_bytes());
      }
    });
    $('run').onclick = () => run_script(editor_bytes());
    $('stop').onclick = stop;
    $('pause').onclick = toggle_pause;
    $('step').onclick = step_once;
    $('share').onclick = share;
    $('png').onclick = download_png;
    $('step-ns').addEventListener('change', () => {
      if (!player.result || player.shown >= player.frames) return;
      // Keep the frame on the screen where it is; what follows goes at the new pace.
      const k = Math.max(0, player.shown);
      time_frames();
      const at = player.starts[k] || 0;
      if (player.paused) player.paused_at_ns = at;
      else player.origin = performance.now() - at / 1e6;
    });
    $('blink').addEventListener('change', () => draw(player.page, player.mode));
    $('mode').addEventListener('change', () => {
      if (!player.result) draw(blank_page(), Number($('mode').value));
    });
    update_gutter();
    draw(blank_page(), params.mode);
    // For a page that embeds this one, or drives it: the controls work from now on.
    document.documentElement.dataset.ready = 'true';
    if (params.problems.length) {
      show_errors(params.problems.map((text) => ({ text, line: 0, column: 0 })));
      document.title = 'scrfx: error';
      return;
    }
    if (params.run) run_script(params.run);
  }

  const params = read_parameters();
  scrfx_module().then(
    (m) => {
      module = m;
      start(params);
    },
    (e) => fail(`the runner could not be loaded: ${e}`)
  );
})();
