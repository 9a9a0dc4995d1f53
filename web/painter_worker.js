// SPDX-License-Identifier: MIT
// The painter's side of the web worker (put before the painter's program, web/painter_main.cpp):
// it works through the painter's plan, one picture or sound at a time, and posts each to the
// page as it is made; what the page asks for goes first. The page starts the worker with the
// painter's program file as its script and the name of its WebAssembly after the '#'.
'use strict';
var Module = {
  locateFile: function (name) {
    return name.endsWith('.wasm') && self.location.hash ? decodeURIComponent(self.location.hash.slice(1)) : name;
  },
  print: function (text) { console.log('painter: ' + text); },
  printErr: function (text) { console.warn('painter: ' + text); },
  onRuntimeInitialized: function () {
    plan = JSON.parse(Module.UTF8ToString(Module._tronkel_painter_plan()));
    postMessage({ ready: true });
    soon();
  }
};
var plan = null, asked = [], made = {}, waiting = false;
var keyOf = function (job) { return 'sound' in job ? 's' + job.sound : job.sprite + ':' + job.frame; };

self.onmessage = function (e) {
  if (e.data && e.data.want) {
    asked.push(e.data.want);
    soon();
  }
};

// One job a turn of the worker's loop, so that the page's requests come in between.
function soon() {
  if (waiting || !plan) return;
  waiting = true;
  setTimeout(work, 0);
}

function work() {
  waiting = false;
  var job = asked.shift(), wanted = !!job;
  while (!job && plan.length) {
    job = plan.shift();
    if (made[keyOf(job)]) job = null;  // asked for earlier, made then
  }
  if (!job) return;
  made[keyOf(job)] = true;
  if ('sound' in job) {
    var at = Module._tronkel_painter_sound(job.sound);
    if (at) {
      var samples = Module.HEAP16.slice(at >> 1, (at >> 1) + Module._tronkel_painter_samples());
      postMessage({ sound: job.sound, name: Module.UTF8ToString(Module._tronkel_painter_sound_name(job.sound)),
                    samples: samples }, [samples.buffer]);
    }
  } else {
    var px = Module._tronkel_painter_paint(job.sprite, job.frame);
    if (px) {
      var about = JSON.parse(Module.UTF8ToString(Module._tronkel_painter_sprite(job.sprite)));
      var bytes = Module.HEAPU8.slice(px, px + about[1] * about[2] * 4);
      postMessage({ sprite: job.sprite, frame: job.frame, name: about[0], bytes: bytes }, [bytes.buffer]);
    }
  }
  if (wanted || plan.length || asked.length) soon();
}
