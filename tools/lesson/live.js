// The live lesson page's own part of the player: the page has one stage (the web edition's
// canvas, live words, step bar and buttons) for all its sections, so that one scene runs at a
// time; this moves it into the section whose scene is asked for, and marks that section's step
// as it plays. The web edition's page script, which follows this in the same file, drives it.
(function () {
  'use strict';

  const screen = document.getElementById('screen');
  if (!screen) return;
  // A part of this page: the page's keys stay the page's until the picture is chosen.
  screen.dataset.part = '';
  // The sections' places for the stage, by sequence.
  const slots = new Map();
  for (const slot of document.querySelectorAll('.slot[data-sequence]')) {
    slots.set(Number(slot.dataset.sequence), slot);
  }

  // The sequence the address names: #seq=N&step=K (the scene's), or #sequence-N (a heading).
  function named(scene) {
    const hash = location.hash.slice(1);
    const heading = /^sequence-([0-9]{1,2})$/.exec(hash);
    if (heading) return scene ? null : Number(heading[1]);
    const fields = new URLSearchParams(hash);
    return fields.has('seq') ? Number(fields.get('seq')) : null;
  }

  function moveTo(sequence) {
    const slot = slots.get(sequence);
    if (!slot) return;
    if (!slot.contains(screen)) slot.prepend(screen);
    for (const [number, other] of slots) other.classList.toggle('holding', number === sequence);
    // The sequence the stage starts when the address names none.
    screen.dataset.sequence = String(sequence);
  }

  // Opened at a sequence of the page (its steps or its heading), the stage starts there; an
  // address of a sequence the page does not have is put aside, and the first section plays.
  const first = slots.keys().next().value;
  const opened = named(false);
  if (opened !== null && !slots.has(opened) && named(true) !== null) {
    history.replaceState(null, '', location.pathname + location.search);
  }
  moveTo(slots.has(opened) ? opened : first);

  // A step or a section's button: the stage goes there before the page script starts its scene.
  document.addEventListener(
    'click',
    (event) => {
      const link = event.target.closest && event.target.closest('a[data-sequence][data-step]');
      if (!link || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
      moveTo(Number(link.dataset.sequence));
      // The button is gone with the stage in its place: the keys go to the picture.
      if (link.classList.contains('play-here')) document.getElementById('canvas').focus({ preventScroll: true });
    },
    true
  );

  // An address typed or followed: the stage goes to its sequence, or, for one the page does not
  // have, the address goes back to the scene playing.
  window.addEventListener('hashchange', () => {
    const sequence = named(true);
    if (sequence === null) return;
    if (slots.has(sequence)) moveTo(sequence);
    else history.replaceState(null, '', location.pathname + location.search);
  });

  // The step playing, marked in its section's list.
  document.addEventListener('quarnel-step', (event) => {
    const { sequence, step } = event.detail;
    for (const item of document.querySelectorAll('.steps li[data-sequence]')) {
      const current = Number(item.dataset.sequence) === sequence && Number(item.dataset.step) === step;
      item.classList.toggle('current', current);
      if (current) item.setAttribute('aria-current', 'step');
      else item.removeAttribute('aria-current');
    }
  });
})();
