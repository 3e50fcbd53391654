// Input between the page starting the program and the program opening its window: compiling,
// instantiating and preparing the tables take a moment, and a reader who clicks to open the issue
// and at once presses a key expects that key to count. Run as the program's instance is made (a
// pre-js of quillmark): notes what the page saw held at that moment and queues every later event,
// until video.cpp takes both, in the same turn in which it starts listening itself.
(function () {
  'use strict';
  var held = Module.heldInput ? Module.heldInput() : [];
  var events = [];
  // The record video.cpp reads: kind, key code or button, page x, page y, repeat.
  var KEY_DOWN = 1, KEY_UP = 2, BUTTON_DOWN = 3, BUTTON_UP = 4, MOVE = 5, WHEEL = 6, BLUR = 7;

  function keep(kind, code, x, y, repeat) { events.push([kind, code, x, y, repeat ? 1 : 0]); }

  // Until the program takes the keyboard every key is the issue's: F5 must not reload the page.
  var listeners = {
    keydown: function (e) { e.preventDefault(); keep(KEY_DOWN, e.keyCode, 0, 0, e.repeat); },
    keyup: function (e) { keep(KEY_UP, e.keyCode, 0, 0, false); },
    mousedown: function (e) {
      if (e.target !== Module.canvas) return;
      e.preventDefault();
      keep(BUTTON_DOWN, e.button, e.clientX, e.clientY, false);
    },
    mouseup: function (e) { keep(BUTTON_UP, e.button, e.clientX, e.clientY, false); },
    mousemove: function (e) { keep(MOVE, 0, e.clientX, e.clientY, false); },
    wheel: function (e) {
      if (e.target !== Module.canvas) return;
      e.preventDefault();
      keep(WHEEL, e.deltaY > 0 ? 1 : e.deltaY < 0 ? -1 : 0, 0, 0, false);
    },
    blur: function () { keep(BLUR, 0, 0, 0, false); }
  };
  // In the capture phase, so that the event that started the program (it is at its target or
  // bubbling now) is not queued: it is the held input noted above.
  function each(action) {
    for (var type in listeners)
      action(type, listeners[type], { capture: true, passive: false });
  }
  if (typeof addEventListener === 'function')
    each(function (type, f, options) { addEventListener(type, f, options); });

  // Stops queuing and hands over what was noted: { held: [codes, -1 for the left button],
  // events: [records] }.
  Module.takeEarlyInput = function () {
    if (typeof removeEventListener === 'function')
      each(function (type, f, options) { removeEventListener(type, f, options); });
    var early = { held: held, events: events };
    held = [];
    events = [];
    return early;
  };
})();
