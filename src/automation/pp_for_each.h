// Preprocessor iteration over a list of parenthesised items, for the tables
// that generate code (the member table, the enumerations).
#pragma once

// A bounded recursive FOR_EACH: each EXPAND level rescans, enough for the
// longest parameter list of the table.
#define ORVANE_PP_PARENS ()
#define ORVANE_PP_EXPAND(...) ORVANE_PP_EXPAND3(ORVANE_PP_EXPAND3(ORVANE_PP_EXPAND3(__VA_ARGS__)))
#define ORVANE_PP_EXPAND3(...) ORVANE_PP_EXPAND2(ORVANE_PP_EXPAND2(ORVANE_PP_EXPAND2(__VA_ARGS__)))
#define ORVANE_PP_EXPAND2(...) ORVANE_PP_EXPAND1(ORVANE_PP_EXPAND1(ORVANE_PP_EXPAND1(__VA_ARGS__)))
#define ORVANE_PP_EXPAND1(...) __VA_ARGS__
#define ORVANE_PP_FOR_EACH(macro, ...) \
  __VA_OPT__(ORVANE_PP_EXPAND(ORVANE_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define ORVANE_PP_FOR_EACH_HELPER(macro, a1, ...) \
  macro a1 __VA_OPT__(ORVANE_PP_FOR_EACH_AGAIN ORVANE_PP_PARENS(macro, __VA_ARGS__))
#define ORVANE_PP_FOR_EACH_AGAIN() ORVANE_PP_FOR_EACH_HELPER
#define ORVANE_PP_REST(first, ...) __VA_ARGS__

