// The phone's screen in an SDL2 desktop window (window_sdl.h). A process of its own, a
// client of the daemon: the window's thread draws and plays, the connection's reader
// thread queues the sounds.
#include "window_sdl.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "cedisplay.h"
#include "ceuser.h"
#include "display/device_config.h"
#include "display/display_internal.h"
#include "display/hw_ops.h"
#include "input_route.h"
#include "ipc/client.h"

namespace sim {

namespace {

// Sounds the daemon asks the window to play; filled on the connection's reader thread,
// played on the window's thread.
struct SoundRequest {
  bool pending = false;
  std::string path;  // empty: stop
  bool loop = false;
};
// Guards soundRequest, the single slot between the two threads. A request that arrives before the
// last one was taken replaces it, so a quick play and stop ends in silence.
std::mutex soundLock;
SoundRequest soundRequest;

void OnSoundPush(uint16_t, uint32_t, wire::Reader& r) {
  // Both fields are read before the lock is taken, and a message that is too short is dropped
  // without touching the waiting request.
  std::string path = r.str8();
  bool loop = r.u32() != 0;
  if (r.failed()) return;
  std::lock_guard<std::mutex> lk(soundLock);
  soundRequest = SoundRequest{true, path, loop};
}

// Used on the window's thread only. A device of 0 means none is open, and filled loopData means
// the sound repeats.
struct Audio {
  SDL_AudioDeviceID device = 0;
  std::vector<uint8_t> loopData;  // re-queued while looping

  void Handle(const SoundRequest& q) {
    // Every request, a stop as well, first ends the current sound; closing the device also drops
    // what is still queued. Clearing loopData keeps Tick from bringing the old sound back.
    if (device) {
      SDL_CloseAudioDevice(device);
      device = 0;
    }
    loopData.clear();
    if (q.path.empty()) return;
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(q.path.c_str(), &spec, &buf, &len)) {
      fprintf(stderr, "window: cannot play %s: %s\n", q.path.c_str(), SDL_GetError());
      return;
    }
    // The device is opened in the WAV's own format, with no changes allowed, so the loaded bytes
    // can be queued as they are.
    device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (device) {
      // SDL copies the queued bytes, so buf can be freed below; a loop needs its own copy to queue
      // again.
      SDL_QueueAudio(device, buf, len);
      if (q.loop) loopData.assign(buf, buf + len);
      // A new device starts paused and stays silent until this call.
      SDL_PauseAudioDevice(device, 0);
    } else {
      fprintf(stderr, "window: no audio output: %s\n", SDL_GetError());
    }
    SDL_FreeWAV(buf);
  }
  // Called once per pass of the window's loop; it queues the whole sound again when the last copy
  // has been used up.
  void Tick() {
    if (device && !loopData.empty() && SDL_GetQueuedAudioSize(device) == 0)
      SDL_QueueAudio(device, loopData.data(), (Uint32)loopData.size());
  }
};

// Returns 0 for a key the phone does not have, which the caller skips. Digit codes are their ASCII
// values, so 5 on either pad gives 0x35.
uint32_t VkOfKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_F1: return VK_TSOFT1;
    case SDLK_F2: return VK_TSOFT2;
    case SDLK_F3: return VK_TTALK;
    case SDLK_F4: return VK_TEND;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return VK_TVOLUMEUP;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return VK_TVOLUMEDOWN;
    case SDLK_p: return VK_OFF;
    case SDLK_ASTERISK:
    case SDLK_KP_MULTIPLY: return VK_TSTAR;
    case SDLK_HASH: return VK_TPOUND;
    default:
      if (k >= SDLK_0 && k <= SDLK_9) return (uint32_t)('0' + (k - SDLK_0));
      // SDL numbers the keypad 1 to 9 and then 0, so 0 needs a line of its own.
      if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return (uint32_t)('1' + (k - SDLK_KP_1));
      if (k == SDLK_KP_0) return '0';
      return 0;
  }
}

// kind is 0 for down, 1 for move and 2 for up. The coordinates are pixels of the turned screen,
// not of the scaled window.
void SendStylus(int kind, int x, int y) {
  wire::Writer w;
  w.u32((uint32_t)kind).i32(x).i32(y);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpInputStylus, w, reply);
}

void SendKey(uint32_t vk, bool up) {
  wire::Writer w;
  w.u32(vk).u32(up ? KEYEVENTF_KEYUP : 0).u32(0);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpInputKey, w, reply);
}

// 0 lit, 1 backlight off (dimmed), 2 dark. False when the daemon is gone.
bool Brightness(int& level) {
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpPowerGetState, wire::Writer(), reply)) return false;
  wire::Reader r(reply);
  std::u16string name = r.text();
  // A name that is not one of the two counts as dark.
  level = name == u"on" ? 0 : name == u"backlightoff" ? 1 : 2;
  return true;
}

}  // namespace

int RunSdlWindow(const std::string& root) {
  setenv("PHONESIM_ROOT", root.c_str(), 1);
  wire::SetClientKind(wire::KindCtl);
  const platform::DeviceConfig& cfg = platform::Config();
  platform::DisplayState ds;
  if (!platform::QueryDisplayState(ds)) {
    fprintf(stderr, "window: no device at %s\n", root.c_str());
    return 1;
  }
  const uint16_t* fb = platform::FrameBufferAddress();
  if (!fb) return 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "window: no display: %s\n", SDL_GetError());
    return 1;
  }
  // Audio is started apart from video, so that a host without sound still gets a window.
  bool haveAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!haveAudio) fprintf(stderr, "window: no audio, sounds are only logged: %s\n", SDL_GetError());
  // The handler is in place before the daemon is told of a player, so a sound pushed straight
  // after attaching is not missed.
  wire::SetPushHandler(wire::OpPushSoundPlay, OnSoundPush);
  if (haveAudio) {
    std::vector<uint8_t> reply;
    wire::Call(wire::OpSoundAttachPlayer, wire::Writer(), reply);
  }

  int orientation = ds.orientation;
  int sw, sh;
  platform::ScreenSize(cfg.width, cfg.height, orientation, sw, sh);
  // 1:1 unless the screen does not fit the desktop; then halved until it does.
  int scaleDiv = 1;
  SDL_DisplayMode mode;
  // Only the height is tested, with a tenth of the desktop left free: on a 768 line desktop the
  // limit is 691, so an 800 line screen is shown at half size. The divisor stops at 8.
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    while (sh / scaleDiv > mode.h * 9 / 10 && scaleDiv < 8) scaleDiv *= 2;
  }
  std::string title = "phonesim - " + root;
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, sw / scaleDiv,
                                     sh / scaleDiv, 0);
  SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
  if (!win || !ren) {
    fprintf(stderr, "window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  // SDL now scales the drawing up or down and turns mouse positions back: at half size a click at
  // 100,50 arrives as 200,100.
  SDL_RenderSetLogicalSize(ren, sw, sh);
  SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, sw, sh);
  Audio audio;
  bool stylusDown = false;
  int rc = 0;
  for (bool running = true; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            stylusDown = true;
            SendStylus(0, e.button.x, e.button.y);
          }
          break;
        case SDL_MOUSEMOTION:
          // Moves count only while the button is held, and a release is sent only after a press
          // that was sent, so the daemon sees down, moves and up in order.
          if (stylusDown) SendStylus(1, e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && stylusDown) {
            stylusDown = false;
            SendStylus(2, e.button.x, e.button.y);
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          uint32_t vk = VkOfKey(e.key.keysym.sym);
          if (!vk) break;
          // The power key acts once per press, however long it is held.
          if (vk == VK_OFF && e.key.repeat) break;
          SendKey(vk, e.type == SDL_KEYUP);
          break;
        }
      }
    }
    if (!running) break;
    {
      // The request is copied under the lock and played outside it, so that loading a file does
      // not hold up the reader thread. The copy keeps pending as it was before the reset.
      SoundRequest q;
      {
        std::lock_guard<std::mutex> lk(soundLock);
        q = soundRequest;
        soundRequest.pending = false;
      }
      if (q.pending && haveAudio) audio.Handle(q);
      if (haveAudio) audio.Tick();
    }
    int level;
    if (!platform::QueryDisplayState(ds) || !Brightness(level)) break;  // the daemon stopped
    // The texture has a fixed size, so a turn of the screen needs a new one along with the new
    // window and logical sizes. scaleDiv stays as chosen at the start.
    if (ds.orientation != orientation) {
      orientation = ds.orientation;
      platform::ScreenSize(cfg.width, cfg.height, orientation, sw, sh);
      SDL_SetWindowSize(win, sw / scaleDiv, sh / scaleDiv);
      SDL_RenderSetLogicalSize(ren, sw, sh);
      SDL_DestroyTexture(tex);
      tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, sw, sh);
    }
    // A panel without power is black whatever the power state's name says.
    if (ds.panelPower != VideoPowerOn) level = 2;
    void* pixels;
    int pitch;
    if (tex && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < sh; y++) {
        // pitch is the length of a row in bytes and may be more than 3 * sw.
        uint8_t* row = static_cast<uint8_t*>(pixels) + (size_t)y * pitch;
        for (int x = 0; x < sw; x++) {
          int px, py;
          // The frame buffer keeps the panel's own layout, cfg.width pixels to a row, in every
          // orientation; each screen pixel is looked up through the rotation.
          platform::PanelPixelOf(cfg.width, cfg.height, orientation, x, y, px, py);
          uint8_t r = 0, g = 0, b = 0;
          // At level 2 the frame buffer is not read and the pixel stays black. Level 1 then shows
          // a third of the light, 255 becoming 85.
          if (level < 2) platform::PixelToRgb(fb[(size_t)py * cfg.width + px], cfg.rgb555, r, g, b);
          if (level == 1) {
            r /= 3;
            g /= 3;
            b /= 3;
          }
          row[x * 3] = r;
          row[x * 3 + 1] = g;
          row[x * 3 + 2] = b;
        }
      }
      SDL_UnlockTexture(tex);
    }
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, tex, nullptr, nullptr);
    SDL_RenderPresent(ren);
    // About 30 passes a second at most, which is also how often sounds, input and the daemon's
    // state are looked at.
    SDL_Delay(33);
  }
  // Released in reverse order of creation, with SDL_Quit last, since it shuts down what the calls
  // before it use.
  if (audio.device) SDL_CloseAudioDevice(audio.device);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return rc;
}

}  // namespace sim
