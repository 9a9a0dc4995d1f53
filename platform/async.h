// SPDX-License-Identifier: MIT
#pragma once
// Replies that arrive outside the frame: they wait in the game's queue and are delivered between
// frames to every active entity, each as its own handler.
#include <map>
#include <string>

namespace tk {

enum class AsyncKind { Http, Dialog, Ads, Phone };

struct AsyncEvent {
  AsyncKind kind = AsyncKind::Http;
  int id = -1;        // the request handle (http, dialog) or -1
  int status = 0;     // http: 0 finished, other values failed; dialog: 1 confirmed, 0 cancelled
  std::string text;   // http reply text, dialog result
  std::string type;   // ads: "opened", "started", "watched", "closed", "loaded", "load_failed"
  double amount = 0;  // ads: reward amount of "watched"
  int code = 0;       // ads: error code of "load_failed"

  static AsyncEvent http(int handle, int status, std::string text) {
    AsyncEvent e;
    e.kind = AsyncKind::Http;
    e.id = handle;
    e.status = status;
    e.text = std::move(text);
    return e;
  }
  static AsyncEvent dialog(int id, int status, std::string text) {
    AsyncEvent e = http(id, status, std::move(text));
    e.kind = AsyncKind::Dialog;
    return e;
  }
  static AsyncEvent ads(std::string type, double amount = 0, int code = 0) {
    AsyncEvent e;
    e.kind = AsyncKind::Ads;
    e.type = std::move(type);
    e.amount = amount;
    e.code = code;
    return e;
  }
};

}  // namespace tk
