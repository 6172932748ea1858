/* The one mark for what the shared library shows to the outside: the C
 * interface and the in-process server's entry points. Everything else is
 * compiled hidden, so this is the library's whole export list. */
#ifndef ORVANE_AUTOMATION_EXPORT_H
#define ORVANE_AUTOMATION_EXPORT_H

#if defined(_WIN32)
#if defined(ORVANE_BUILDING_LIBRARY)
#define ORVANE_API __declspec(dllexport)
#else
#define ORVANE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define ORVANE_API __attribute__((visibility("default")))
#else
#define ORVANE_API
#endif

#endif /* ORVANE_AUTOMATION_EXPORT_H */
