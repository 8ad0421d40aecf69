// The web edition's page: the frame clock, the keys, pointer and touch, the buttons, the step
// bar, the captions and transcript, and the address. The scene itself is the module's; this
// script only asks it for frames and tells it what the user did. It drives the stage of any page
// that holds one (stage.html): the chooser, the transcript and the sequence's title are the web
// edition's own and may be missing, the page may hold the sequences' words itself, and each step
// shown is told to the page as a "quarnel-step" event, so that a page with lists of its own (the
// live lesson) marks them.
(function () {
  'use strict';

  // -- words ------------------------------------------------------------------------------------

  // The page's words (script/web puts them in from the words files): {section: {key: text}}.
  const words = JSON.parse(document.getElementById('words').textContent);

  // The text of `key` ("page.play"), each {name} in it filled from `values`.
  function say(key, values = {}) {
    const [section, name] = key.split('.');
    const text = (words[section] && words[section][name]) || key;
    return text.replace(/\{([a-z]+)\}/g, (whole, field) => (field in values ? String(values[field]) : whole));
  }

  // -- the module ---------------------------------------------------------------------------------

  // The module's functions, each wrapped once with its argument and result types.
  function connect(module) {
    const call = (name, result, args) => module.cwrap(name, result, args);
    return {
      start: call('quarnel_start', 'number', ['number']),
      resize: call('quarnel_resize', null, ['number', 'number']),
      frame: call('quarnel_frame', 'number', []),
      key: call('quarnel_key', 'number', ['string']),
      turn: call('quarnel_turn', null, ['number', 'number']),
      move: call('quarnel_move', null, ['number', 'number']),
      zoom: call('quarnel_zoom', null, ['number']),
      jumpToStep: call('quarnel_jump_to_step', 'number', ['number']),
      nextStep: call('quarnel_next_step', 'number', []),
      previousStep: call('quarnel_previous_step', 'number', []),
      restart: call('quarnel_restart', null, []),
      setPaused: call('quarnel_set_paused', null, ['number']),
      status: call('quarnel_status_json', 'string', []),
      timeline: call('quarnel_timeline_json', 'string', ['string']),
      stateLine: call('quarnel_state_line', 'string', []),
    };
  }

  // -- elements -----------------------------------------------------------------------------------

  const element = (id) => document.getElementById(id);
  const canvas = element('canvas');
  const screen = element('screen');
  const chooser = element('sequence');
  const buttons = {
    play: element('play'),
    previous: element('previous'),
    next: element('next'),
    restart: element('restart'),
    captions: element('captions'),
    fullScreen: element('full-screen'),
  };

  // -- what the page knows of the scene ---------------------------------------------------------

  // The page's language as the module names it: a catalogue's name (pt-BR is pt_BR).
  const language = (document.documentElement.lang || 'en').replace('-', '_');
  const framesPerSecond = 30; // the videos' pace, and the page's unless #fps= says otherwise
  const ratioCap = 2; // device pixels a CSS pixel at most: a 4K phone draws as a 2x one

  let api = null; // the module's functions, once it has started
  let timeline = null; // the sequence's steps, as the module gives them
  let status = null; // the module's status after the last frame or action
  let ended = false; // the sequence's last frame has been drawn
  let shownStep = 0; // the step whose title is on the page
  let shownEnd = false; // the page says that the sequence has ended
  let shownCue = null; // the cue whose lines are on the page

  // -- the address: #seq=N&step=K, and #fps=N ------------------------------------------------

  // A whole number of the address between `low` and `high`, or `otherwise`.
  function wholeNumber(text, low, high, otherwise) {
    if (text === null || !/^[0-9]{1,6}$/.test(text)) return otherwise;
    const value = Number(text);
    return value >= low && value <= high ? value : otherwise;
  }

  // The sequence shown when the address names none: the page's first (the stage's data-sequence).
  const firstSequence = wholeNumber(screen.dataset.sequence || null, 1, 12, 1);

  function readAddress() {
    const fields = new URLSearchParams(location.hash.slice(1));
    const sequence = wholeNumber(fields.get('seq'), 1, 12, 0);
    return {
      // A step of a sequence that is not there means nothing: the first sequence from its start.
      sequence: sequence || firstSequence,
      // Whether the address is the scene's at all (and not a place on the page).
      named: ['seq', 'step', 'fps'].some((name) => fields.has(name)),
      step: sequence ? wholeNumber(fields.get('step'), 1, 1000, 1) : 1,
      fps: wholeNumber(fields.get('fps'), 1, 1000, framesPerSecond),
    };
  }

  let pace = readAddress().fps;

  function address(sequence, step) {
    const fps = pace !== framesPerSecond ? '&fps=' + pace : '';
    return '#seq=' + sequence + '&step=' + step + fps;
  }

  // Replaced, not pushed: playing on adds nothing to the browser's history.
  function keepAddress() {
    if (!status) return;
    const wanted = address(status.sequence, shownStep);
    if (location.hash !== wanted) history.replaceState(null, '', wanted);
  }

  // -- the frame clock ----------------------------------------------------------------------------

  // Frames are the scene's clock: one frame is due 1/fps s after the one before was due, whatever
  // the display's refresh; a frame drawn a whole period late or more restarts the count from
  // itself, so the next follows at once and none is hurried after it. A frame may be drawn a
  // quarter period early, so that a display whose refresh divides the pace draws on every n-th
  // refresh without stumbling on the timestamps' jitter.
  const clock = {
    due: null, // when the next frame is due, on the animation frames' clock (ms); null: at once
    running: false,
  };

  function period() {
    return 1000 / pace;
  }

  function frameIsDue(now) {
    return clock.due === null || now >= clock.due - period() / 4;
  }

  function frameDrawn(now) {
    const due = clock.due === null ? now : clock.due;
    clock.due = (now - due >= period() ? now : due) + period();
  }

  function tick(now) {
    if (!clock.running) return;
    requestAnimationFrame(tick);
    if (!frameIsDue(now)) return;
    frameDrawn(now);
    drawFrame();
  }

  function startClock() {
    if (clock.running || ended || document.hidden || !api) return;
    clock.running = true;
    clock.due = null;
    requestAnimationFrame(tick);
  }

  function stopClock() {
    clock.running = false;
  }

  // A hidden tab draws nothing, and on its return the frames go on from where they stood.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) stopClock();
    else startClock();
  });

  // -- frames -------------------------------------------------------------------------------------

  function drawFrame() {
    api.frame();
    readStatus();
  }

  // What the module says after a frame or an action: shown on the page; after the last frame the
  // clock stops, and an action that leaves the end (a jump, a restart) starts it again.
  function readStatus() {
    status = JSON.parse(api.status());
    ended = status.done === 1;
    showStatus();
    if (ended) stopClock();
    else startClock();
  }

  // -- the canvas follows its box -----------------------------------------------------------------

  // The size the module was last told; the canvas may have been sized before the module was
  // there to be told (the first layout comes before the module has started).
  const told = { width: 0, height: 0 };

  function fitCanvas() {
    const box = canvas.getBoundingClientRect();
    const ratio = Math.min(window.devicePixelRatio || 1, ratioCap);
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    // A new size clears the canvas; after the last frame the old picture is kept, stretched.
    if (ended) return;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (api && (told.width !== width || told.height !== height)) {
      told.width = width;
      told.height = height;
      api.resize(width, height);
    }
  }

  // -- the steps: step bar, transcript, live words ------------------------------------------------

  function stepLink(step) {
    const link = document.createElement('a');
    link.href = address(timeline.sequence, step.step);
    link.dataset.step = String(step.step);
    return link;
  }

  function stepTitle(step) {
    return step.title || say('page.step', { step: step.step });
  }

  // The text of an element the page may not have.
  function showText(id, text) {
    if (element(id)) element(id).textContent = text;
  }

  function showTimeline() {
    showText(
      'sequence-title',
      timeline.title
        ? say('page.sequence-option', { sequence: timeline.sequence, title: timeline.title })
        : say('page.sequence') + ' ' + timeline.sequence
    );
    showText('about', timeline.about || '');
    canvas.setAttribute('aria-label', say('page.scene', { sequence: timeline.sequence, title: timeline.title || '' }));
    if (chooser) chooser.value = String(timeline.sequence);

    const bar = element('step-bar');
    // Without a transcript of its own on the page, one built aside and never shown.
    const transcript = element('transcript') || document.createElement('ol');
    bar.replaceChildren();
    transcript.replaceChildren();
    for (const step of timeline.steps) {
      const segment = document.createElement('li');
      segment.style.flexGrow = String(step.last - step.first + 1);
      segment.dataset.step = String(step.step);
      const mark = stepLink(step);
      mark.tabIndex = -1;
      mark.title = say('page.step', { step: step.step }) + ': ' + stepTitle(step);
      mark.textContent = String(step.step);
      segment.append(mark);
      bar.append(segment);

      const item = document.createElement('li');
      item.dataset.step = String(step.step);
      const link = stepLink(step);
      const number = document.createElement('span');
      number.className = 'k';
      number.textContent = say('page.step', { step: step.step });
      const title = document.createElement('span');
      title.className = 'title';
      title.textContent = stepTitle(step);
      link.append(number, ' ', title);
      item.append(link);
      // A caption that several steps share is read once, under the first of them, as the cues
      // show it once for the whole run.
      if (step.caption && !step.shares) {
        const caption = document.createElement('p');
        caption.className = 'caption';
        caption.textContent = step.caption;
        item.append(caption);
      }
      transcript.append(item);
    }
    shownStep = 0;
  }

  // The step of the timeline that `number` is; after the end, whose last action counts one step
  // more than ran, the last.
  function stepOf(number) {
    const found = timeline.steps.find((step) => step.step === number);
    if (found || !ended) return found || null;
    return timeline.steps[timeline.steps.length - 1] || null;
  }

  function clockText(frames) {
    const seconds = Math.floor(Math.max(0, frames) / framesPerSecond);
    return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  }

  function showStatus() {
    const frames = Math.max(1, timeline.frames);
    const frame = Math.min(status.frame, frames);
    element('played').style.width = ((100 * frame) / frames).toFixed(3) + '%';
    element('time').textContent = clockText(frame) + ' / ' + clockText(frames);

    const step = stepOf(status.step);
    if ((step ? step.step : status.step) !== shownStep || ended !== shownEnd) showStep(step);
    showCue(cueAt(status.frame, ended));
    element('now').hidden = status.captions !== 1;
    buttons.captions.setAttribute('aria-pressed', status.captions === 1 ? 'true' : 'false');

    const held = status.paused === 1;
    const label = held || ended ? say('page.play') : say('page.pause');
    if (buttons.play.getAttribute('aria-label') !== label) {
      buttons.play.setAttribute('aria-label', label);
      buttons.play.querySelector('.label').textContent = label;
    }
    buttons.play.classList.toggle('paused', held || ended);
    const index = timeline.steps.indexOf(step);
    buttons.previous.disabled = index < 0 || (index === 0 && status.frame <= step.first);
    buttons.next.disabled = index < 0 || index >= timeline.steps.length - 1;
  }

  // The cue shown on `frame`, as the videos' captions show it; null between cues. After the end
  // the last cue stays, so that the sequence's last words are there to be read.
  function cueAt(frame, orLastBefore) {
    let last = null;
    for (const step of timeline.steps) {
      for (const cue of step.cues || []) {
        if (frame >= cue.first && frame <= cue.last) return cue;
        if (cue.first <= frame) last = cue;
      }
    }
    return orLastBefore ? last : null;
  }

  // Between a cue's lines where the page's style runs them on as one text (a box narrower than
  // the videos' lines): a space, but none in the scripts written without spaces.
  const lineJoin = /^(zh|ja)\b/.test(language) ? '' : ' ';

  // A cue's lines in the live region, each on its line where there is room for the videos' lines.
  function showCue(cue) {
    if (cue === shownCue) return;
    shownCue = cue;
    const caption = element('now-caption');
    caption.replaceChildren();
    for (const [index, line] of (cue ? cue.lines : []).entries()) {
      if (index > 0) caption.append(document.createElement('br'), lineJoin);
      caption.append(line);
    }
  }

  // The step's words in the live region, which a screen reader announces, and its place marked
  // on the bar, in the transcript and in the address.
  function showStep(step) {
    shownStep = step ? step.step : status.step;
    shownEnd = ended;
    const place = say('page.step-of', { step: shownStep, steps: timeline.steps.length });
    element('now-step').textContent = ended ? place + ' · ' + say('page.ended') : place;
    element('now-title').textContent = step ? stepTitle(step) : '';
    for (const item of document.querySelectorAll('#transcript li, #step-bar li')) {
      const current = Number(item.dataset.step) === shownStep;
      item.classList.toggle('current', current);
      if (current) item.setAttribute('aria-current', 'step');
      else item.removeAttribute('aria-current');
    }
    // Where the list of steps scrolls in its own box (beside the picture), the current step is in
    // sight, a third of the way down; the page itself is not scrolled.
    const list = element('transcript');
    const item = list && list.querySelector('li.current');
    if (item && list.scrollHeight > list.clientHeight) {
      list.scrollTop = item.offsetTop - list.clientHeight / 3;
    }
    keepAddress();
    const detail = { sequence: timeline.sequence, step: shownStep, ended: ended };
    document.dispatchEvent(new CustomEvent('quarnel-step', { detail: detail }));
  }

  // -- starting, jumping --------------------------------------------------------------------------

  // The words a page holds for its sequences itself (a #timelines data block, as the live lesson
  // has: {N: {title, about, steps: {K: {title, caption, cues}}}}), in place of the module's, which
  // a module built without its words does not have. The steps and their frames stay the module's.
  const pageWords = element('timelines') ? JSON.parse(element('timelines').textContent) : {};

  function withPageWords(timeline) {
    const own = pageWords[timeline.sequence];
    if (!own) return timeline;
    delete timeline.error;
    timeline.title = own.title || '';
    timeline.about = own.about || '';
    for (const step of timeline.steps) {
      Object.assign(step, { title: '', caption: '', cues: [] }, (own.steps || {})[step.step]);
    }
    return timeline;
  }

  function start(sequence, step) {
    stopClock();
    ended = false;
    api.start(sequence);
    timeline = withPageWords(JSON.parse(api.timeline(language)));
    showTimeline();
    fitCanvas();
    if (step > 1) api.jumpToStep(step);
    readStatus();
  }

  // An action of the user's, then what it did shown: after a jump from the end the canvas may
  // have kept an old size, which the frame jumped to is then drawn at.
  function act(action) {
    action();
    ended = false;
    fitCanvas();
    readStatus();
  }

  function jumpToStep(step) {
    if (stepOf(step)) act(() => api.jumpToStep(step));
  }

  // -- buttons ------------------------------------------------------------------------------------

  function restart() {
    act(() => api.restart());
  }

  // After the end, back goes to the last step's start, as the module's jump does.
  function previousStep() {
    act(() => api.previousStep());
  }

  // Play after the end plays the sequence again from its start, whatever was held before.
  function togglePause() {
    if (ended) {
      act(() => {
        api.setPaused(0);
        api.restart();
      });
    } else {
      act(() => api.setPaused(status.paused === 1 ? 0 : 1));
    }
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(() => {});
    }
  }

  document.addEventListener('fullscreenchange', () => {
    buttons.fullScreen.setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
    fitCanvas();
  });

  // The picture on the canvas (its drawing buffer is kept after it is shown), saved as a PNG.
  function savePicture() {
    const name = 'quarnel-' + status.sequence + '-step-' + status.step + '-' + status.frame + '.png';
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  }

  // -- keys ---------------------------------------------------------------------------------------

  // Keys act on the picture when it has focus, or in full screen when nothing else has: on a
  // button, a link or the page, Space and the arrows keep their own meaning.
  function keysGoToScene() {
    const focus = document.activeElement;
    if (focus === canvas) return true;
    return document.fullscreenElement === screen && (focus === document.body || focus === screen);
  }

  document.addEventListener('keydown', (event) => {
    if (!api || event.ctrlKey || event.altKey || event.metaKey || !keysGoToScene()) return;
    if (event.key === 'F1') {
      toggleFullScreen();
    } else if (event.key === 'F2') {
      savePicture();
    } else {
      // The program's keys, which the module knows by their DOM names; the others stay the browser's.
      let used = 0;
      act(() => (used = api.key(event.key)));
      if (used !== 1) return;
    }
    event.preventDefault();
  });

  // -- pointer and touch --------------------------------------------------------------------------

  // Pointers down on the canvas, by id: where each was last.
  const pointers = new Map();
  // The CSS pixels of scrolling that make one notch of the wheel, and by which two fingers spread
  // for one notch: the module moves a notch as several presses of the plus key.
  const wheelPixelsPerNotch = 100;
  const pinchPixelsPerNotch = 50;

  // Canvas pixels a CSS pixel, which the module's drags are counted in.
  function canvasScale() {
    const box = canvas.getBoundingClientRect();
    return box.width > 0 ? canvas.width / box.width : 1;
  }

  function spread() {
    const [a, b] = Array.from(pointers.values());
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, distance: Math.hypot(a.x - b.x, a.y - b.y) };
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (!api || (event.pointerType === 'mouse' && event.button !== 0 && event.button !== 2)) return;
    canvas.setPointerCapture(event.pointerId);
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY, button: event.button });
    canvas.focus({ preventScroll: true });
    event.preventDefault();
  });

  canvas.addEventListener('pointermove', (event) => {
    const pointer = pointers.get(event.pointerId);
    if (!pointer) return;
    if (pointers.size === 1) {
      const dx = event.clientX - pointer.x;
      const dy = event.clientY - pointer.y;
      pointer.x = event.clientX;
      pointer.y = event.clientY;
      const scale = canvasScale();
      // A drag turns; with the right button or Shift it moves, as two fingers do.
      if (pointer.button === 2 || event.shiftKey) api.move(dx * scale, dy * scale);
      else api.turn(dx * scale, dy * scale);
    } else if (pointers.size === 2) {
      const before = spread();
      pointer.x = event.clientX;
      pointer.y = event.clientY;
      const after = spread();
      const scale = canvasScale();
      api.move((after.x - before.x) * scale, (after.y - before.y) * scale);
      api.zoom((after.distance - before.distance) / pinchPixelsPerNotch);
    }
  });

  function pointerGone(event) {
    pointers.delete(event.pointerId);
  }
  canvas.addEventListener('pointerup', pointerGone);
  canvas.addEventListener('pointercancel', pointerGone);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // The wheel, and a touchpad's pinch (which arrives as the wheel with Ctrl held).
  canvas.addEventListener(
    'wheel',
    (event) => {
      if (!api) return;
      event.preventDefault();
      // A line of scrolling as a third of a notch.
      const pixels = event.deltaMode === 1 ? event.deltaY * 33 : event.deltaY;
      api.zoom(-pixels / wheelPixelsPerNotch);
    },
    { passive: false }
  );

  // -- wiring -------------------------------------------------------------------------------------

  buttons.play.addEventListener('click', togglePause);
  buttons.previous.addEventListener('click', previousStep);
  buttons.next.addEventListener('click', () => act(() => api.nextStep()));
  buttons.restart.addEventListener('click', restart);
  buttons.captions.addEventListener('click', () => act(() => api.key('c')));
  buttons.fullScreen.addEventListener('click', toggleFullScreen);
  if (chooser) chooser.addEventListener('change', () => start(Number(chooser.value), 1));

  // A step chosen on the bar or in the transcript; a link opened elsewhere (a new tab) opens there.
  // A link that names another sequence (data-sequence) starts that one at the step.
  document.addEventListener('click', (event) => {
    const link = event.target.closest && event.target.closest('a[data-step]');
    if (!link || !api || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    const sequence = wholeNumber(link.dataset.sequence || null, 1, 12, timeline.sequence);
    if (sequence !== timeline.sequence) start(sequence, Number(link.dataset.step));
    else jumpToStep(Number(link.dataset.step));
    if (link.closest('#step-bar')) canvas.focus({ preventScroll: true });
  });

  // An address typed or a link followed within the page; one that names no sequence is a place on
  // the page (a heading of the lesson), which leaves the scene as it is.
  window.addEventListener('hashchange', () => {
    const wanted = readAddress();
    if (!wanted.named || !api) return;
    pace = wanted.fps;
    if (!timeline || wanted.sequence !== timeline.sequence) start(wanted.sequence, wanted.step);
    else if (wanted.step !== shownStep) jumpToStep(wanted.step);
  });

  new ResizeObserver(fitCanvas).observe(canvas);
  window.addEventListener('resize', fitCanvas);

  function showProblem(text) {
    const problem = element('problem');
    problem.textContent = text;
    problem.hidden = false;
  }

  // -- start --------------------------------------------------------------------------------------

  // Whether WebGL2 draws here is the module's to find out, on the canvas itself: a context made
  // only to ask would cost the first frame as much again as the one the scene is drawn with.
  if (typeof WebGL2RenderingContext === 'undefined') {
    showProblem(say('page.no-webgl'));
    return;
  }
  QuarnelModule({ canvas: canvas, print: () => {}, printErr: () => {} })
    .then((module) => {
      api = connect(module);
      const wanted = readAddress();
      start(wanted.sequence, wanted.step);
      if (status.drawing !== 1) {
        stopClock();
        api = null;
        showProblem(say('page.no-webgl'));
        return;
      }
      // The words shown from the start: here they are text beside the picture, not over it.
      if (status.captions !== 1) act(() => api.key('c'));
      // The keys act at once, as in the program's window; on a page the stage is only a part of
      // (data-part), the page's keys stay the page's until the picture is chosen.
      if (screen.dataset.part === undefined) canvas.focus({ preventScroll: true });
      document.documentElement.dataset.ready = 'true';
    })
    .catch((problem) => showProblem(say('page.failed', { reason: String(problem) })));
})();
