// SPDX-License-Identifier: MIT
// The painter's side of the web worker (put before the painter's program, web/painter_main.cpp):
// it works through the painter's plan, one picture or sound at a time, and posts each to the
// page as it is made; what the page asks for goes first. The page fetches the painter's two
// files itself (through its service worker, so offline too) and starts the worker with a small
// loader that sets Module.wasmBinary and runs this program; what the page asked for meanwhile
// waits in self.tronkelEarly.
'use strict';
Module.print = function (text) { console.log('painter: ' + text); };
Module.printErr = function (text) { console.warn('painter: ' + text); };
Module.onRuntimeInitialized = function () {
  plan = JSON.parse(Module.UTF8ToString(Module._tronkel_painter_plan()));
  postMessage({ ready: true });
  soon();
};
var plan = null, asked = [], made = {}, waiting = false;
var keyOf = function (job) { return 'sound' in job ? 's' + job.sound : job.sprite + ':' + job.frame; };

self.onmessage = function (e) {
  if (e.data && e.data.want) {
    asked.push(e.data.want);
    soon();
  }
};
(self.tronkelEarly || []).forEach(self.onmessage);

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
