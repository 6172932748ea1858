/* A plain C interface to the `gif` object for language bindings that cannot
 * speak IDispatch: create an object, call its members by name with simple
 * tagged values, release it. Every call goes through the object's own
 * dispatch (GetIDsOfNames + Invoke), so a binding sees exactly what a
 * late-bound script sees: the same coercions, checks and error texts.
 *
 * Ownership: strings and byte arrays in a result, and every error
 * description, are allocated by the library and freed with orvane_free.
 * Argument values are only read during the call. */
#ifndef ORVANE_AUTOMATION_C_API_H
#define ORVANE_AUTOMATION_C_API_H

#include <stddef.h>
#include <stdint.h>

#include "export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What an orvane_value holds. */
enum {
  ORVANE_VALUE_EMPTY = 0,  /* nothing: no argument value, or a member without a result */
  ORVANE_VALUE_BOOL = 1,   /* integer: 0 or 1 */
  ORVANE_VALUE_INT64 = 2,  /* integer; bitmap handles come back as this too */
  ORVANE_VALUE_DOUBLE = 3, /* real */
  ORVANE_VALUE_STRING = 4, /* data/size: UTF-8 text, size bytes, plus a terminating NUL in results */
  ORVANE_VALUE_BYTES = 5   /* data/size: a byte array of size bytes */
};

/* How a member is called: a method, the read side or the write side of a property. */
enum {
  ORVANE_CALL_METHOD = 1,
  ORVANE_CALL_GET = 2,
  ORVANE_CALL_PUT = 4
};

typedef struct orvane_value {
  int32_t type;    /* ORVANE_VALUE_* */
  int32_t reserved;
  int64_t integer; /* BOOL and INT64 */
  double real;     /* DOUBLE */
  char* data;      /* STRING and BYTES; may be null when size is 0 */
  size_t size;
} orvane_value;

/* One side of a member: how many inputs it takes, or -1 when the member has no such side. */
typedef struct orvane_member {
  const char* name; /* the member's own spelling, static */
  int32_t method_inputs;
  int32_t get_inputs;
  int32_t put_inputs; /* indexes only; the value put comes on top */
  int32_t get_has_result;
  int32_t method_has_result;
} orvane_member;

typedef struct orvane_gif orvane_gif;

/* A new `gif` object in *out; 0 on success, a failure status otherwise. */
ORVANE_API int32_t orvane_gif_create(orvane_gif** out);

/* A new object of a registered class, named by its programmatic identifier
 * ("OrvaneLib64.gif") or its class identifier ("{F63EFD6D-...}"): the registry
 * names the library, which is loaded and asked for the class's factory.
 * 0 on success; otherwise a failure status (0x800401F3 for a name nobody
 * registered, 0x80040154 for a class without a library, 0x800401F8 or
 * 0x800401F9 for a library missing or unusable) with its description in
 * *error as orvane_gif_invoke gives it. */
ORVANE_API int32_t orvane_gif_create_by_name(const char* name, orvane_gif** out, char** error);

/* Releases the object; null is allowed. A library loaded for objects made by
 * name is unloaded once it has no object left and no lock. */
ORVANE_API void orvane_gif_release(orvane_gif* gif);

/* Calls member `name` (UTF-8, any letter case) as `call` (ORVANE_CALL_*) with
 * `count` arguments in their declared order; for a put the value is the last
 * one. Returns 0 (or another success status) with the member's result in
 * *result, or a failure status: the member's own status when the member
 * failed (0x8000FFFF for its errors), the dispatch status otherwise. On
 * failure *error (when error is not null) receives the description, which
 * the caller frees with orvane_free; *result is then EMPTY. */
ORVANE_API int32_t orvane_gif_invoke(orvane_gif* gif, const char* name, int32_t call,
                                     const orvane_value* args, size_t count, orvane_value* result,
                                     char** error);

/* Looks a member up by name (any letter case): 0 and *out filled, or
 * 0x80020006 (unknown name). Lets a binding tell properties from methods. */
ORVANE_API int32_t orvane_member_lookup(const char* name, orvane_member* out);

/* The name of the n-th distinct member (0-based, table order), or null past the end. */
ORVANE_API const char* orvane_member_name(size_t n);

/* Frees a string or byte array the library handed out; null is allowed. */
ORVANE_API void orvane_free(void* p);

/* Bitmap handles for bindings: a PNG or BMP file loaded into a new handle,
 * a handle's picture saved as PNG or BMP (chosen by the extension), and a
 * handle destroyed. The first two return 0 or a failure status with its
 * description in *error, as orvane_gif_invoke does. */
ORVANE_API int32_t orvane_bitmap_load(const char* path, int64_t* handle, char** error);
ORVANE_API int32_t orvane_bitmap_save(int64_t handle, const char* path, char** error);
ORVANE_API int32_t orvane_bitmap_destroy(int64_t handle); /* 1 when a handle was destroyed */

/* Process-wide limits for a server. The maximum memory one load (a file, a
 * byte array, a download, a bitmap file) may commit; a smaller input gets
 * less, 64 MiB plus 16 KiB per input byte, so a small file can never claim
 * much. 0 restores the default: the environment variable
 * ORVANE_MAX_LOAD_BYTES (bytes, or with a K, M or G suffix), read once, else
 * 2 GiB. Applies to loads that start afterwards, on every thread. */
ORVANE_API void orvane_set_max_load_bytes(uint64_t bytes);
ORVANE_API uint64_t orvane_max_load_bytes(void);

/* A PNG, JPEG or BMP picture held in memory (size bytes at data) loaded into
 * a new handle, under the same limits as a file. */
ORVANE_API int32_t orvane_bitmap_load_bytes(const void* data, size_t size, int64_t* handle, char** error);

/* Raw pixels in and out, for imaging libraries: rows of red, green, blue
 * bytes, top row first, each row exactly 3 * width bytes, no padding.
 * orvane_bitmap_from_rgb makes a new 24-bit handle from size bytes (at least
 * 3 * width * height); orvane_bitmap_size tells a handle's width and height;
 * orvane_bitmap_read_rgb fills `out` (size bytes, at least 3 * width *
 * height) with its picture, whatever its pixel format. */
ORVANE_API int32_t orvane_bitmap_from_rgb(int32_t width, int32_t height, const void* rgb, size_t size,
                                          int64_t* handle, char** error);
ORVANE_API int32_t orvane_bitmap_size(int64_t handle, int32_t* width, int32_t* height, char** error);
ORVANE_API int32_t orvane_bitmap_read_rgb(int64_t handle, void* out, size_t size, char** error);

/* Paletted pixels in and out: one palette index a byte, rows top first,
 * each row exactly width bytes; palettes as red, green, blue bytes.
 * orvane_bitmap_palette writes a handle's palette into `rgb` (size bytes;
 * 768 always suffice) and its entry count into *count, 0 for a true-colour
 * handle. orvane_bitmap_read_indexes fills `out` (at least width * height
 * bytes) with a paletted handle's indexes as stored, including any beyond
 * its palette (they show black); a true-colour handle fails with
 * E_INVALIDARG. orvane_bitmap_from_indexes makes a new paletted handle of 1,
 * 4 or 8 bits, the fewest that hold `count` (1 to 256) palette entries;
 * indexes beyond the palette become 0, as in paletted PNG files. */
ORVANE_API int32_t orvane_bitmap_palette(int64_t handle, void* rgb, size_t size, int32_t* count, char** error);
ORVANE_API int32_t orvane_bitmap_read_indexes(int64_t handle, void* out, size_t size, char** error);
ORVANE_API int32_t orvane_bitmap_from_indexes(int32_t width, int32_t height, const void* indexes, size_t size,
                                              const void* palette, int32_t count, int64_t* handle, char** error);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_AUTOMATION_C_API_H */
