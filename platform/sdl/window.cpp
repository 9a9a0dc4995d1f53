// SPDX-License-Identifier: MIT
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_canvas.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace tk::sdl {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool videoStarted = false;
  std::unique_ptr<Fonts> fonts;
  std::unique_ptr<SdlCanvas> canvas;
  bool closed = false;
  bool mouseDown = false;
  SDL_FingerID finger = 0;
  bool fingerDown = false;
  std::vector<tk::Overlay*> overlays;
  bool textInput = false;
  // Keys pressed while an overlay had them: their release belongs to the overlay too, so that
  // closing an advert or a dialog with Escape is not also the game's Back.
  std::set<SDL_Keycode> overlayKeys;
  // The keys that switched full screen: their release is nobody else's.
  std::set<SDL_Keycode> switchKeys;
  // The keys and pad buttons holding a control down now (scancodes, pad buttons past
  // kPadButton), and the pads' left stick; handed back at once when an overlay takes the keys.
  std::set<int> heldControls;
  double stickX = 0, stickY = 0;
  bool padsStarted = false;
  std::vector<SDL_GameController*> pads;
  bool fullscreen = false;
  SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};
  std::function<void(bool)> fullscreenSwitched;

  tk::Overlay* top() const {
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
      if ((*it)->shown()) return *it;
    return nullptr;
  }

  ~Impl() {
    canvas.reset();  // its textures belong to the renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    fonts.reset();
    for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
    if (padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

namespace {
#ifndef __EMSCRIPTEN__
// Starts SDL's video on a real display driver, or says why there is none. A window on the
// offscreen or dummy driver would run unseen, holding the data folder, so it does not count.
bool startRealVideo(std::string& error) {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if (!(x && *x) && !(wl && *wl)) {
    error = "No hay pantalla: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  // Without a Wayland display named, only X11 is worth trying (the Wayland library would complain
  // on stderr first).
  if (!std::getenv("SDL_VIDEODRIVER") && !(wl && *wl)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  std::string asked;
  if (x && *x) asked += std::string("DISPLAY=") + x;
  if (wl && *wl) asked += std::string(asked.empty() ? "" : ", ") + "WAYLAND_DISPLAY=" + wl;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = "No hay pantalla: " + asked + " does not answer (" + SDL_GetError() + ")";
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if (name == "x11" || name == "wayland") return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  error =
      "No hay pantalla: " + asked + " does not answer (only SDL's \"" + name + "\" driver started)";
  return false;
}
#endif
}  // namespace

#ifndef __EMSCRIPTEN__
namespace {
// The video started by displayAnswers stays up for the window that follows: starting it is a
// round trip to the display and the loading of its drivers, worth doing once.
bool videoHeldByCheck = false;
}  // namespace
#endif

bool displayAnswers(std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)error;
  return true;
#else
  if (videoHeldByCheck) return true;
  if (!startRealVideo(error)) return false;
  videoHeldByCheck = true;
  return true;
#endif
}

Window::Window() : impl_(new Impl) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
  if (!o.assets) {
    error = "the window was given no art tables (WindowOptions::assets)";
    return nullptr;
  }
  const tk::Assets& assets = *o.assets;
  std::unique_ptr<Window> w(new Window);
  Impl& m = *w->impl_;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
#ifdef __EMSCRIPTEN__  // a page always has its canvas
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("No hay pantalla: ") + SDL_GetError();
    return nullptr;
  }
#else
  if (!startRealVideo(error)) return nullptr;
  if (videoHeldByCheck) {
    // The window holds the video from now on.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoHeldByCheck = false;
  }
#endif
  m.videoStarted = true;
  // Full screen is entered once the window is there, the same way as F11 does it.
  Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas; its pixels follow the device's pixel ratio, so text stays sharp
  // on a phone.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              o.width, o.height, flags);
  if (!m.window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  if (!o.icon.rgba.empty()) {
    // SDL copies the pixels into the window's icon property.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(o.icon.rgba.data()), o.icon.w, o.icon.h, 32, o.icon.w * 4,
            SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(m.window, icon);
      SDL_FreeSurface(icon);
    }
  }
  m.renderer =
      SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  if (!m.renderer) {
    error = std::string("cannot make a renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RenderSetLogicalSize(m.renderer, tk::kDisplayWidth, tk::kDisplayHeight);
  m.fonts = std::make_unique<Fonts>(assets);
  if (!m.fonts->load(error)) return nullptr;
  // Without a graphics card the sprites are drawn by the canvas into the window's pixels.
  std::function<SDL_Surface*()> softTarget;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(m.renderer, &info) == 0 && !(info.flags & SDL_RENDERER_ACCELERATED))
    softTarget = [w = m.window] { return SDL_GetWindowSurface(w); };
  m.canvas = std::make_unique<SdlCanvas>(m.renderer, assets, *m.fonts, softTarget);
  SDL_StopTextInput();  // only while a dialog asks for text
  // Game pads are welcome but not needed: without the subsystem the keys and the finger remain.
  m.padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  m.windowed.w = o.width;
  m.windowed.h = o.height;
  m.fullscreenSwitched = o.fullscreenSwitched;
  if (o.fullscreen) w->setFullscreen(true);
  return w;
}

tk::Canvas& Window::canvas() { return *impl_->canvas; }
Fonts& Window::fonts() { return *impl_->fonts; }

namespace {
double clampX(double x) { return std::clamp(x, 0.0, double(tk::kDisplayWidth)); }
double clampY(double y) { return std::clamp(y, 0.0, double(tk::kDisplayHeight)); }

// The key code the game sees for a released key, or 0 for a key it does not use.
int keyCode(const SDL_Keysym& k) {
  if (k.scancode == SDL_SCANCODE_BACKSPACE || k.scancode == SDL_SCANCODE_ESCAPE ||
      k.scancode == SDL_SCANCODE_AC_BACK)
    return tk::kKeyBack;
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return int('A' + (k.sym - SDLK_a));
  if ((k.sym >= SDLK_0 && k.sym <= SDLK_9) || k.sym == SDLK_SPACE) return int(k.sym);
  return 0;
}

constexpr int kPadButton = 1 << 16;  // past every scancode

// The control of the runs a key stands for. WASD go by their place on the keyboard, so they
// are the same four keys on every layout.
bool keyControl(const SDL_Keysym& k, tk::Control& out) {
  switch (k.scancode) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
      out = tk::Control::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
      out = tk::Control::Right;
      return true;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
      out = tk::Control::Up;
      return true;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
      out = tk::Control::Down;
      return true;
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      out = tk::Control::Action;
      return true;
    default:
      return false;
  }
}

bool padControl(Uint8 button, tk::Control& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      out = tk::Control::Action;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = tk::Control::Left;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = tk::Control::Right;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = tk::Control::Up;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = tk::Control::Down;
      return true;
    default:
      return false;
  }
}

// A stick's axis from -1 to 1; a quarter of the way round the centre is rest, since a stick
// let go seldom comes back to 0 exactly.
double stickAxis(Sint16 raw) {
  double v = std::clamp(raw / 32767.0, -1.0, 1.0);
  constexpr double kDeadZone = 0.25;
  if (std::abs(v) < kDeadZone) return 0;
  return (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
}
}  // namespace

namespace {
bool overlayKey(SDL_Keycode k, tk::OverlayKey& out) {
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = tk::OverlayKey::Enter;
      return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      out = tk::OverlayKey::Escape;
      return true;
    case SDLK_BACKSPACE:
      out = tk::OverlayKey::Backspace;
      return true;
    case SDLK_LEFT:
      out = tk::OverlayKey::Left;
      return true;
    case SDLK_RIGHT:
      out = tk::OverlayKey::Right;
      return true;
    case SDLK_HOME:
      out = tk::OverlayKey::Home;
      return true;
    case SDLK_END:
      out = tk::OverlayKey::End;
      return true;
    case SDLK_DELETE:
      out = tk::OverlayKey::Delete;
      return true;
    default:
      return false;
  }
}

// While an overlay is up it has the finger and the keys. The game's finger is lifted when one
// appears, so that nothing stays held under it.
bool toOverlay(tk::Overlay& o, tk::Input& input, bool& mouseDown, bool& fingerDown,
               const SDL_Event& e) {
  if (mouseDown || fingerDown) {
    mouseDown = fingerDown = false;
    input.fingerUp();
  }
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        o.pointerDown(clampX(e.button.x), clampY(e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        o.pointerUp(clampX(e.button.x), clampY(e.button.y));
      return true;
    case SDL_FINGERDOWN:
      o.pointerDown(clampX(e.tfinger.x * tk::kDisplayWidth),
                    clampY(e.tfinger.y * tk::kDisplayHeight));
      return true;
    case SDL_FINGERUP:
      o.pointerUp(clampX(e.tfinger.x * tk::kDisplayWidth),
                  clampY(e.tfinger.y * tk::kDisplayHeight));
      return true;
    case SDL_KEYDOWN: {
      tk::OverlayKey k;
      if (overlayKey(e.key.keysym.sym, k)) o.key(k);
      return true;
    }
    case SDL_TEXTINPUT:
      o.text(e.text.text);
      return true;
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
      return true;
    default:
      return false;
  }
}
}  // namespace

bool Window::pump(tk::Input& input) {
  Impl& m = *impl_;
  // Text input follows the top overlay, also when it opened with no event since (a page's
  // keyboard box has to be asked for then).
  auto followTextInput = [&m] {
    tk::Overlay* over = m.top();
    bool wantText = over && over->wantsText();
    if (wantText == m.textInput) return;
    m.textInput = wantText;
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
    tk::web::setTextInput(wantText);
#endif
  };
  followTextInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // F11 and Alt+Enter switch full screen whatever is shown, a dialog too.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F11 ||
         ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
          (e.key.keysym.mod & KMOD_ALT)))) {
      m.switchKeys.insert(e.key.keysym.sym);
      setFullscreen(!m.fullscreen);
      if (m.fullscreenSwitched) m.fullscreenSwitched(m.fullscreen);
      continue;
    }
    if ((e.type == SDL_KEYDOWN && m.switchKeys.count(e.key.keysym.sym)) ||
        (e.type == SDL_KEYUP && m.switchKeys.erase(e.key.keysym.sym) > 0))
      continue;
    followTextInput();
    tk::Overlay* over = m.top();
    if (e.type == SDL_KEYDOWN && over) m.overlayKeys.insert(e.key.keysym.sym);
    bool overlaysRelease = e.type == SDL_KEYUP && m.overlayKeys.erase(e.key.keysym.sym) > 0;
    if (over && (!m.heldControls.empty() || m.stickX != 0 || m.stickY != 0)) {
      m.heldControls.clear();
      m.stickX = m.stickY = 0;
      input.releaseControls();
    }
    if (over && toOverlay(*over, input, m.mouseDown, m.fingerDown, e)) continue;
    if (overlaysRelease) continue;
    switch (e.type) {
      case SDL_QUIT:
        m.closed = true;
        break;
      // The renderer has already turned mouse positions into layout units. Touches also
      // arrive as mouse events; those are taken from the finger events below instead.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          m.mouseDown = true;
          input.fingerDown(clampX(e.button.x), clampY(e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (m.mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
          input.fingerMove(clampX(e.motion.x), clampY(e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m.mouseDown &&
            e.button.which != SDL_TOUCH_MOUSEID) {
          m.mouseDown = false;
          input.fingerUp();
        }
        break;
      // Finger positions come normalised to the renderer's letterboxed viewport; the game
      // follows the first finger only.
      case SDL_FINGERDOWN:
        if (!m.fingerDown) {
          m.fingerDown = true;
          m.finger = e.tfinger.fingerId;
          input.fingerDown(clampX(e.tfinger.x * tk::kDisplayWidth),
                           clampY(e.tfinger.y * tk::kDisplayHeight));
        }
        break;
      case SDL_FINGERMOTION:
        if (m.fingerDown && e.tfinger.fingerId == m.finger)
          input.fingerMove(clampX(e.tfinger.x * tk::kDisplayWidth),
                           clampY(e.tfinger.y * tk::kDisplayHeight));
        break;
      case SDL_FINGERUP:
        if (m.fingerDown && e.tfinger.fingerId == m.finger) {
          m.fingerDown = false;
          input.fingerUp();
        }
        break;
      case SDL_KEYDOWN: {
        tk::Control c;
        if (!e.key.repeat && keyControl(e.key.keysym, c) &&
            m.heldControls.insert(e.key.keysym.scancode).second)
          input.controlDown(c);
        break;
      }
      case SDL_KEYUP: {
        tk::Control c;
        if (keyControl(e.key.keysym, c) && m.heldControls.erase(e.key.keysym.scancode) > 0)
          input.controlUp(c);
        if (int code = keyCode(e.key.keysym)) input.keyRelease(code);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) m.pads.push_back(p);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = m.pads.begin(); it != m.pads.end(); ++it) {
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which)
            continue;
          SDL_GameControllerClose(*it);
          m.pads.erase(it);
          // A pad pulled out lets go of what it held.
          std::erase_if(m.heldControls, [](int k) { return k >= kPadButton; });
          m.stickX = m.stickY = 0;
          input.releaseControls();
          for (int k : m.heldControls) {
            tk::Control c;
            SDL_Keysym sym{};
            sym.scancode = SDL_Scancode(k);
            if (keyControl(sym, c)) input.controlDown(c);
          }
          break;
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN: {
        tk::Control c;
        if (padControl(e.cbutton.button, c) &&
            m.heldControls.insert(kPadButton + e.cbutton.button).second)
          input.controlDown(c);
        break;
      }
      case SDL_CONTROLLERBUTTONUP: {
        tk::Control c;
        if (padControl(e.cbutton.button, c) &&
            m.heldControls.erase(kPadButton + e.cbutton.button) > 0)
          input.controlUp(c);
        // Start is the phone's Back, as Escape is.
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) input.keyRelease(tk::kKeyBack);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        double v = stickAxis(e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && v != m.stickX) {
          m.stickX = v;
          input.stick(m.stickX, m.stickY);
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY && v != m.stickY) {
          m.stickY = v;
          input.stick(m.stickX, m.stickY);
        }
        break;
      }
      default:
        break;
    }
  }
  return !m.closed;
}

void Window::setFullscreen(bool on) {
  Impl& m = *impl_;
  if (on == m.fullscreen) return;
#ifdef __EMSCRIPTEN__
  SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#else
  if (on) {
    SDL_GetWindowPosition(m.window, &m.windowed.x, &m.windowed.y);
    SDL_GetWindowSize(m.window, &m.windowed.w, &m.windowed.h);
    // The window covers the display itself first: without a window manager nobody else would
    // make it bigger, and a picture the size of the display would show only in part.
    int display = std::max(0, SDL_GetWindowDisplayIndex(m.window));
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
      SDL_SetWindowBordered(m.window, SDL_FALSE);
      SDL_SetWindowPosition(m.window, bounds.x, bounds.y);
      SDL_SetWindowSize(m.window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(m.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(m.window, 0);
    SDL_SetWindowBordered(m.window, SDL_TRUE);
    SDL_SetWindowSize(m.window, m.windowed.w, m.windowed.h);
    SDL_SetWindowPosition(m.window, m.windowed.x, m.windowed.y);
  }
#endif
  m.fullscreen = on;
}

bool Window::fullscreen() const { return impl_->fullscreen; }

int Window::displayWidth() const {
  SDL_DisplayMode mode;
  int index = SDL_GetWindowDisplayIndex(impl_->window);
  if (index >= 0 && SDL_GetDesktopDisplayMode(index, &mode) == 0 && mode.w > 0) return mode.w;
  return tk::kDisplayWidth;
}

std::chrono::steady_clock::time_point Window::present() {
  for (tk::Overlay* o : impl_->overlays)
    if (o->shown()) o->draw(*impl_->canvas);
  impl_->canvas->flush();
  auto drawn = std::chrono::steady_clock::now();
  SDL_RenderPresent(impl_->renderer);
  return drawn;
}

void Window::addOverlay(tk::Overlay* overlay) { impl_->overlays.push_back(overlay); }

bool showErrorBox(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

void Window::showError(const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tronkel", text.c_str(), impl_->window);
}

}  // namespace tk::sdl
