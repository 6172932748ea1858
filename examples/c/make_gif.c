/* A small C program against an installed Orvane: makes a two-frame GIF
 * (red, then blue) through the C interface and writes it to the file named
 * on the command line. Build: cc make_gif.c $(pkg-config --cflags --libs orvane) */
#include <orvane/c_api.h>

#include <stdio.h>
#include <string.h>

static int call(orvane_gif* gif, const char* name, int32_t kind, const orvane_value* args, size_t count,
                orvane_value* result) {
  char* error = NULL;
  int32_t status = orvane_gif_invoke(gif, name, kind, args, count, result, &error);
  if (status < 0) {
    fprintf(stderr, "%s: %s (0x%08X)\n", name, error ? error : "failed", (unsigned)status);
    orvane_free(error);
    return 0;
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUT.gif\n", argv[0]);
    return 2;
  }
  orvane_gif* gif = NULL;
  if (orvane_gif_create(&gif) < 0) return 1;
  enum { W = 32, H = 24 };
  static unsigned char rgb[W * H * 3];
  orvane_value result, args[2];
  int ok = 1;
  for (int i = 0; i < 2 && ok; ++i) {
    for (int p = 0; p < W * H; ++p) {
      rgb[3 * p] = i == 0 ? 255 : 0;     /* red */
      rgb[3 * p + 1] = 0;                /* green */
      rgb[3 * p + 2] = i == 0 ? 0 : 255; /* blue */
    }
    int64_t handle = 0;
    char* error = NULL;
    if (orvane_bitmap_from_rgb(W, H, rgb, sizeof rgb, &handle, &error) < 0) {
      fprintf(stderr, "picture: %s\n", error ? error : "failed");
      orvane_free(error);
      ok = 0;
      break;
    }
    ok = call(gif, "AddFrame", ORVANE_CALL_METHOD, NULL, 0, &result);
    memset(args, 0, sizeof args);
    args[0].type = ORVANE_VALUE_INT64, args[0].integer = i;
    args[1].type = ORVANE_VALUE_INT64, args[1].integer = handle; /* the frame takes the handle over */
    ok = ok && call(gif, "FrameHandle", ORVANE_CALL_PUT, args, 2, &result);
    args[1].integer = 50; /* half a second */
    ok = ok && call(gif, "Delay", ORVANE_CALL_PUT, args, 2, &result);
  }
  ok = ok && call(gif, "GIFData", ORVANE_CALL_GET, NULL, 0, &result);
  if (ok) {
    FILE* out = fopen(argv[1], "wb");
    ok = out && fwrite(result.data, 1, result.size, out) == result.size;
    if (out) fclose(out);
    printf("%zu bytes, 2 frames\n", result.size);
    orvane_free(result.data);
  }
  orvane_gif_release(gif);
  return ok ? 0 : 1;
}
