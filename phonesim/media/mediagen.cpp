// phonesim_mediagen: draws the simulated phone's own pictures and sounds, the ones a new
// device has in "\My Documents\My Pictures" and "\Windows", so the chooser has something
// to show out of the box. Every byte follows from this file: the same build gives the
// same files.
//
//   phonesim_mediagen --out DIR     writes DIR/My Pictures/... and DIR/Windows/...
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image_fixtures.h"

namespace {

using fixtures::Bytes;

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t Pack(Rgb c) {
  auto ch = [](double v) { return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
  return 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

typedef std::vector<uint32_t> Pixels;

// A sky fading to the horizon, a sun and a sea with a few waves.
Pixels Sunset(int w, int h) {
  Pixels p((size_t)w * h);
  const double sunX = w * 0.62, sunY = h * 0.52, sunR = h * 0.11;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      double v = (double)y / h;
      Rgb c;
      if (v < 0.6) {
        c = Mix({38, 46, 110}, {250, 150, 70}, v / 0.6);
        double d = std::hypot(x - sunX, y - sunY);
        if (d < sunR) c = Mix({255, 236, 160}, c, d / sunR * 0.4);
      } else {
        double wave = 0.5 + 0.5 * std::sin(x * 0.05 + y * 0.4);
        c = Mix({60, 70, 120}, {20, 30, 70}, (v - 0.6) / 0.4);
        c = Mix(c, {240, 160, 90}, wave * 0.15 * (1 - (v - 0.6) / 0.4));
      }
      p[(size_t)y * w + x] = Pack(c);
    }
  }
  return p;
}

// Hills under a pale sky, in portrait.
Pixels Meadow(int w, int h) {
  Pixels p((size_t)w * h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      double hill1 = h * (0.55 + 0.06 * std::sin(x * 0.013));
      double hill2 = h * (0.68 + 0.05 * std::sin(x * 0.021 + 1.7));
      Rgb c = Mix({150, 200, 245}, {235, 245, 255}, (double)y / (h * 0.6));
      if (y > hill1) c = Mix({110, 170, 70}, {70, 130, 50}, (y - hill1) / (h - hill1));
      if (y > hill2) c = Mix({60, 140, 45}, {30, 90, 30}, (y - hill2) / (h - hill2));
      p[(size_t)y * w + x] = Pack(c);
    }
  }
  return p;
}

// Coloured squares in a grid with thin gaps.
Pixels Tiles(int w, int h) {
  static const Rgb kColours[] = {{229, 57, 53}, {251, 192, 45}, {67, 160, 71}, {30, 136, 229}, {142, 36, 170}};
  Pixels p((size_t)w * h);
  const int cell = 40;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      int cx = x / cell, cy = y / cell;
      bool gap = x % cell < 2 || y % cell < 2;
      Rgb c = gap ? Rgb{245, 245, 245} : kColours[(cx + 2 * cy) % 5];
      p[(size_t)y * w + x] = Pack(c);
    }
  }
  return p;
}

// A harbour at dusk, large enough that the grid asks the codec for a thumbnail.
Pixels Harbour(int w, int h) {
  Pixels p((size_t)w * h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      double v = (double)y / h;
      Rgb c = v < 0.5 ? Mix({20, 40, 90}, {120, 90, 140}, v / 0.5) : Mix({30, 50, 80}, {10, 20, 40}, (v - 0.5) / 0.5);
      // Masts and hulls.
      int boat = x / (w / 8);
      double bx = (boat + 0.5) * (w / 8.0);
      if (v > 0.2 && v < 0.5 && std::fabs(x - bx) < w / 400.0 + 1) c = {230, 230, 220};
      if (v > 0.47 && v < 0.53 && std::fabs(x - bx) < w / 24.0) c = Mix({200, 80, 60}, {240, 240, 240}, (boat % 3) / 2.0);
      if (v > 0.53) c = Mix(c, {255, 200, 120}, 0.25 * (0.5 + 0.5 * std::sin(x * 0.08 + y * 0.6)) * (1.2 - v));
      p[(size_t)y * w + x] = Pack(c);
    }
  }
  return p;
}

// A spinner of eight spokes, one frame per spoke lit.
Bytes Spinner(int size, int frames) {
  std::vector<fixtures::GifFrameSpec> out;
  const double c = size / 2.0, r0 = size * 0.18, r1 = size * 0.42;
  for (int f = 0; f < frames; f++) {
    fixtures::GifFrameSpec fr;
    fr.width = fr.height = size;
    fr.delay = 8;
    fr.indices.assign((size_t)size * size, 0);
    for (int y = 0; y < size; y++) {
      for (int x = 0; x < size; x++) {
        double dx = x - c, dy = y - c, d = std::hypot(dx, dy);
        if (d < r0 || d > r1) continue;
        double a = std::atan2(dy, dx) / (2 * M_PI) * frames;
        int spoke = ((int)std::floor(a + frames + 0.5)) % frames;
        double off = std::fabs(a - std::round(a));
        if (off > 0.18) continue;
        int age = (f - spoke + frames) % frames;  // 0: lit now
        fr.indices[(size_t)y * size + x] = (uint8_t)(1 + (age < 4 ? age : 3));
      }
    }
    out.push_back(fr);
  }
  return fixtures::Gif(size, size, {0x202428, 0xF6B21B, 0xC08A20, 0x7A5A20, 0x4A3C28}, out);
}

// A 16-bit mono PCM sound: the given notes (Hz) one after another, each with a short
// fade in and out.
Bytes Wave(const std::vector<double>& notes, double noteSeconds) {
  const int rate = 22050;
  const int per = (int)(rate * noteSeconds);
  std::vector<int16_t> samples;
  for (double hz : notes) {
    for (int i = 0; i < per; i++) {
      double env = std::fmin(1.0, std::fmin(i / (rate * 0.01), (per - i) / (rate * 0.05)));
      samples.push_back((int16_t)(std::sin(2 * M_PI * hz * i / rate) * env * 9000));
    }
  }
  Bytes b;
  const uint32_t data = (uint32_t)samples.size() * 2;
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  fixtures::Put32(b, 36 + data);
  tag("WAVE");
  tag("fmt ");
  fixtures::Put32(b, 16);
  fixtures::Put16(b, 1);  // PCM
  fixtures::Put16(b, 1);  // mono
  fixtures::Put32(b, rate);
  fixtures::Put32(b, rate * 2);
  fixtures::Put16(b, 2);
  fixtures::Put16(b, 16);
  tag("data");
  fixtures::Put32(b, data);
  for (int16_t s : samples) fixtures::Put16(b, (uint16_t)s);
  return b;
}

bool Write(const std::string& path, const Bytes& bytes) {
  if (fixtures::WriteFile(path, bytes)) return true;
  fprintf(stderr, "phonesim_mediagen: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i + 1 < argc; i++)
    if (strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  if (out.empty()) {
    fprintf(stderr, "usage: phonesim_mediagen --out DIR\n");
    return 2;
  }
  const std::string pictures = out + "/My Pictures", windows = out + "/Windows";
  mkdir(out.c_str(), 0755);
  mkdir(pictures.c_str(), 0755);
  mkdir(windows.c_str(), 0755);
  bool ok = true;
  ok &= Write(pictures + "/Sunset.jpg", fixtures::Jpeg(640, 480, Sunset(640, 480), 90));
  ok &= Write(pictures + "/Harbour.jpg", fixtures::Jpeg(1600, 1200, Harbour(1600, 1200), 85));
  ok &= Write(pictures + "/Meadow.png", fixtures::Png(480, 800, Meadow(480, 800), false));
  ok &= Write(pictures + "/Tiles.bmp", fixtures::Bmp24(320, 240, Tiles(320, 240), false));
  ok &= Write(pictures + "/Spinner.gif", Spinner(120, 8));
  ok &= Write(windows + "/Chime.wav", Wave({880, 1318.5}, 0.18));
  ok &= Write(windows + "/Click.wav", Wave({2000}, 0.03));
  ok &= Write(windows + "/Alarm1.wav", Wave({660, 880, 660, 880}, 0.2));
  return ok ? 0 : 1;
}
