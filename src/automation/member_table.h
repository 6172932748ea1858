// The interface of the `gif` object, written once. Every row is one member of
// the interface's function table, in table order:
//
//   ROW(number, DISPID, Name, Kind, (Direction, Type, ArgumentName)...)
//
// The row macro is not called X because X is an argument name: inside the
// expansion it would be replaced by the caller's macro.
// Kind is Method, Get (read side of a property) or Put (write side). Inputs
// come first; the result, when there is one, is the single Out parameter and
// always the last. Igif's virtual members, the dispatch by name and the type
// information are all expanded from this list, so they cannot disagree.
#pragma once

#include "automation/pp_for_each.h"

// clang-format off
#define ORVANE_GIF_MEMBERS(ROW) \
  ROW(1, 1, OLEColorToStr, Method, (In, OLE_COLOR, Color), (Out, BSTR, Result)) \
  ROW(2, 2, StrToOLEColor, Method, (In, BSTR, ColorStr), (Out, OLE_COLOR, Result)) \
  ROW(3, 5, FrameCount, Get, (Out, I4, Value)) \
  ROW(4, 6, HasGCT, Get, (Out, BOOL, Value)) \
  ROW(5, 6, HasGCT, Put, (In, BOOL, Value)) \
  ROW(6, 7, GCTEntry, Get, (In, I4, ColorIndex), (Out, BSTR, Value)) \
  ROW(7, 7, GCTEntry, Put, (In, I4, ColorIndex), (In, BSTR, Value)) \
  ROW(8, 8, ColorTableSize, Get, (Out, I4, Value)) \
  ROW(9, 9, BackgroundColor, Get, (Out, I4, Value)) \
  ROW(10, 9, BackgroundColor, Put, (In, I4, Value)) \
  ROW(11, 10, ColorDepth, Get, (Out, I4, Value)) \
  ROW(12, 10, ColorDepth, Put, (In, I4, Value)) \
  ROW(13, 11, PenColor, Get, (Out, BSTR, Value)) \
  ROW(14, 11, PenColor, Put, (In, BSTR, Value)) \
  ROW(15, 12, BrushColor, Get, (Out, BSTR, Value)) \
  ROW(16, 12, BrushColor, Put, (In, BSTR, Value)) \
  ROW(17, 13, PenStyle, Get, (Out, TxPenStyle, Value)) \
  ROW(18, 13, PenStyle, Put, (In, TxPenStyle, Value)) \
  ROW(19, 14, BrushStyle, Get, (Out, TxBrushStyle, Value)) \
  ROW(20, 14, BrushStyle, Put, (In, TxBrushStyle, Value)) \
  ROW(21, 15, PenThickness, Get, (Out, I4, Value)) \
  ROW(22, 15, PenThickness, Put, (In, I4, Value)) \
  ROW(23, 16, Pixel, Get, (In, I4, X), (In, I4, Y), (In, I4, Index), (Out, BSTR, Value)) \
  ROW(24, 16, Pixel, Put, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Value)) \
  ROW(25, 17, TextFont, Get, (Out, BSTR, Value)) \
  ROW(26, 17, TextFont, Put, (In, BSTR, Value)) \
  ROW(27, 18, Antialias, Get, (Out, BOOL, Value)) \
  ROW(28, 18, Antialias, Put, (In, BOOL, Value)) \
  ROW(29, 19, TextAngle, Get, (Out, R4, Value)) \
  ROW(30, 19, TextAngle, Put, (In, R4, Value)) \
  ROW(31, 20, TextWrap, Get, (Out, BOOL, Value)) \
  ROW(32, 20, TextWrap, Put, (In, BOOL, Value)) \
  ROW(33, 21, TextRectX, Get, (Out, I4, Value)) \
  ROW(34, 21, TextRectX, Put, (In, I4, Value)) \
  ROW(35, 22, TextRectY, Get, (Out, I4, Value)) \
  ROW(36, 22, TextRectY, Put, (In, I4, Value)) \
  ROW(37, 23, TextJustify, Get, (Out, TxJustifyType, Value)) \
  ROW(38, 23, TextJustify, Put, (In, TxJustifyType, Value)) \
  ROW(39, 24, TextSize, Get, (Out, I4, Value)) \
  ROW(40, 24, TextSize, Put, (In, I4, Value)) \
  ROW(41, 25, TextBold, Get, (Out, BOOL, Value)) \
  ROW(42, 25, TextBold, Put, (In, BOOL, Value)) \
  ROW(43, 26, TextItalic, Get, (Out, BOOL, Value)) \
  ROW(44, 26, TextItalic, Put, (In, BOOL, Value)) \
  ROW(45, 27, TextUnderline, Get, (Out, BOOL, Value)) \
  ROW(46, 27, TextUnderline, Put, (In, BOOL, Value)) \
  ROW(47, 28, TextStrikeout, Get, (Out, BOOL, Value)) \
  ROW(48, 28, TextStrikeout, Put, (In, BOOL, Value)) \
  ROW(49, 29, LoopCount, Get, (Out, I4, Value)) \
  ROW(50, 29, LoopCount, Put, (In, I4, Value)) \
  ROW(51, 30, HideLoopCount, Get, (Out, BOOL, Value)) \
  ROW(52, 30, HideLoopCount, Put, (In, BOOL, Value)) \
  ROW(53, 31, ExtraColor, Get, (Out, BSTR, Value)) \
  ROW(54, 31, ExtraColor, Put, (In, BSTR, Value)) \
  ROW(55, 32, HasLCT, Get, (In, I4, Index), (Out, BOOL, Value)) \
  ROW(56, 32, HasLCT, Put, (In, I4, Index), (In, BOOL, Value)) \
  ROW(57, 33, Transparent, Get, (In, I4, Index), (Out, BOOL, Value)) \
  ROW(58, 33, Transparent, Put, (In, I4, Index), (In, BOOL, Value)) \
  ROW(59, 34, TransparentColor, Get, (In, I4, Frame), (Out, I4, Value)) \
  ROW(60, 34, TransparentColor, Put, (In, I4, Frame), (In, I4, Value)) \
  ROW(61, 35, Delay, Get, (In, I4, Index), (Out, I4, Value)) \
  ROW(62, 35, Delay, Put, (In, I4, Index), (In, I4, Value)) \
  ROW(63, 36, ImageLeft, Get, (In, I4, Index), (Out, I4, Value)) \
  ROW(64, 36, ImageLeft, Put, (In, I4, Index), (In, I4, Value)) \
  ROW(65, 37, ImageTop, Get, (In, I4, Index), (Out, I4, Value)) \
  ROW(66, 37, ImageTop, Put, (In, I4, Index), (In, I4, Value)) \
  ROW(67, 38, Interlaced, Get, (In, I4, Index), (Out, BOOL, Value)) \
  ROW(68, 38, Interlaced, Put, (In, I4, Index), (In, BOOL, Value)) \
  ROW(69, 39, UserInput, Get, (In, I4, Index), (Out, BOOL, Value)) \
  ROW(70, 39, UserInput, Put, (In, I4, Index), (In, BOOL, Value)) \
  ROW(71, 40, LCTEntry, Get, (In, I4, Frame), (In, I4, ColorIndex), (Out, BSTR, Value)) \
  ROW(72, 40, LCTEntry, Put, (In, I4, Frame), (In, I4, ColorIndex), (In, BSTR, Value)) \
  ROW(73, 41, DisposeMethod, Get, (In, I4, Index), (Out, TxDisposeMethod, Value)) \
  ROW(74, 41, DisposeMethod, Put, (In, I4, Index), (In, TxDisposeMethod, Value)) \
  ROW(75, 42, ReadFile, Method, (In, BSTR, Filename)) \
  ROW(76, 43, WriteFile, Method, (In, BSTR, Filename)) \
  ROW(77, 44, ReadFrameFromFile, Method, (In, BSTR, Filename), (In, I4, Index)) \
  ROW(78, 45, WriteFrameToFile, Method, (In, BSTR, Filename), (In, I4, Index)) \
  ROW(79, 47, GIFData, Get, (Out, VARIANT, Value)) \
  ROW(80, 49, GIFFrameData, Get, (In, I4, Index), (Out, VARIANT, Value)) \
  ROW(81, 50, ReadStream, Method, (In, VARIANT, Data)) \
  ROW(82, 51, ReadFrameFromStream, Method, (In, VARIANT, Data), (In, I4, Index)) \
  ROW(83, 52, AddFrame, Method, (Out, I4, Index)) \
  ROW(84, 53, ReadURL, Method, (In, BSTR, URL)) \
  ROW(85, 54, ReadFrameFromURL, Method, (In, BSTR, URL), (In, I4, Index)) \
  ROW(86, 56, FrameHandle, Get, (In, I4, Index), (Out, HANDLE, Value)) \
  ROW(87, 56, FrameHandle, Put, (In, I4, Index), (In, HANDLE, Value)) \
  ROW(88, 46, URLPassword, Get, (Out, BSTR, Value)) \
  ROW(89, 46, URLPassword, Put, (In, BSTR, Value)) \
  ROW(90, 48, URLUsername, Get, (Out, BSTR, Value)) \
  ROW(91, 48, URLUsername, Put, (In, BSTR, Value)) \
  ROW(92, 55, OptimizeColorTables, Method) \
  ROW(93, 57, CopyGCTToLCT, Method, (In, I4, Index)) \
  ROW(94, 58, CopyLCTToGCT, Method, (In, I4, Index)) \
  ROW(95, 59, CopyLCTToLCT, Method, (In, I4, ToIndex), (In, I4, FromIndex)) \
  ROW(96, 60, DeleteFrame, Method, (In, I4, Index)) \
  ROW(97, 61, CopyFrame, Method, (In, I4, ToIndex), (In, I4, FromIndex)) \
  ROW(98, 62, ExchangeFrames, Method, (In, I4, Index1), (In, I4, Index2)) \
  ROW(99, 63, ClearImage, Method, (In, I4, Index), (In, I4, Width), (In, I4, Height)) \
  ROW(100, 64, ColorIndex, Method, (In, BSTR, Color), (In, I4, Frame), (Out, I4, Result)) \
  ROW(101, 65, ColorCount, Method, (In, I4, ColorIndex), (In, I4, FrameIndex), (Out, I4, Result)) \
  ROW(102, 66, FindUnusedColor, Method, (In, I4, Frame), (Out, I4, Result)) \
  ROW(103, 67, DrawArc, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, X4), (In, I4, Y4), (In, I4, Index)) \
  ROW(104, 68, DrawChord, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, X4), (In, I4, Y4), (In, I4, Index)) \
  ROW(105, 69, DrawEllipse, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  ROW(106, 70, DrawPie, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, X4), (In, I4, Y4), (In, I4, Index)) \
  ROW(107, 71, DrawRectangle, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  ROW(108, 72, DrawRoundRect, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, Index)) \
  ROW(109, 73, DrawLine, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  ROW(110, 74, FloodFill, Method, (In, I4, X), (In, I4, Y), (In, I4, Index)) \
  ROW(111, 75, FillToBorder, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Color)) \
  ROW(112, 76, PointAdd, Method, (In, I4, X), (In, I4, Y)) \
  ROW(113, 77, DrawPolygon, Method, (In, I4, Index)) \
  ROW(114, 78, DrawText, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Text)) \
  ROW(115, 79, ResizeFrame, Method, (In, I4, Width), (In, I4, Height), (In, I4, Index)) \
  ROW(116, 80, ResizeAll, Method, (In, I4, Width), (In, I4, Height)) \
  ROW(117, 81, ScaleFrame, Method, (In, I4, Factor), (In, I4, Index)) \
  ROW(118, 82, ScaleAll, Method, (In, I4, Factor)) \
  ROW(119, 83, CropFrame, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  ROW(120, 84, CropAll, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2)) \
  ROW(121, 85, RotateFrame, Method, (In, R4, Angle), (In, I4, Index)) \
  ROW(122, 86, RotateAll, Method, (In, R4, Angle)) \
  ROW(123, 87, FlipFrameX, Method, (In, I4, Index)) \
  ROW(124, 88, FlipFrameY, Method, (In, I4, Index)) \
  ROW(125, 89, FlipAllX, Method) \
  ROW(126, 90, FlipAllY, Method) \
  ROW(127, 91, FrameWidth, Get, (In, I4, Index), (Out, I4, Value)) \
  ROW(128, 92, FrameHeight, Get, (In, I4, Index), (Out, I4, Value)) \
  ROW(129, 93, TransparentMerge, Get, (Out, BOOL, Value)) \
  ROW(130, 93, TransparentMerge, Put, (In, BOOL, Value)) \
  ROW(131, 94, TransparentMergeColor, Get, (Out, BSTR, Value)) \
  ROW(132, 94, TransparentMergeColor, Put, (In, BSTR, Value)) \
  ROW(133, 95, MergePalette, Get, (Out, TxMergePalette, Value)) \
  ROW(134, 95, MergePalette, Put, (In, TxMergePalette, Value)) \
  ROW(135, 96, MergeReverse, Get, (Out, BOOL, Value)) \
  ROW(136, 96, MergeReverse, Put, (In, BOOL, Value)) \
  ROW(137, 97, MergeFile, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Filename)) \
  ROW(138, 98, MergeData, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, VARIANT, GIFData)) \
  ROW(139, 99, MergeHandle, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, HANDLE, Handle)) \
  ROW(140, 100, DefaultPalette, Get, (Out, TxDefaultPalette, Value)) \
  ROW(141, 100, DefaultPalette, Put, (In, TxDefaultPalette, Value)) \
  ROW(142, 101, Version, Get, (Out, BSTR, Value)) \
  ROW(143, 102, TextWidth, Get, (In, BSTR, Text), (Out, I4, Value)) \
  ROW(144, 103, TextHeight, Get, (In, BSTR, Text), (Out, I4, Value)) \
  ROW(145, 104, HTTPUserAgent, Get, (Out, BSTR, Value)) \
  ROW(146, 104, HTTPUserAgent, Put, (In, BSTR, Value)) \
  ROW(147, 105, HasLocalColorTables, Get, (Out, BOOL, Value)) \
  ROW(148, 106, ApplySmoothing, Get, (Out, BOOL, Value)) \
  ROW(149, 106, ApplySmoothing, Put, (In, BOOL, Value)) \
  ROW(150, 107, TransparentColorString, Get, (In, I4, Index), (Out, BSTR, Value)) \
  ROW(151, 108, UnOptimize, Method) \
  ROW(152, 109, OptimizeFrames, Method) \
  ROW(153, 110, HTTPTimeout, Get, (Out, I4, Value)) \
  ROW(154, 110, HTTPTimeout, Put, (In, I4, Value)) \
  ROW(155, 111, FilterType, Get, (Out, I4, Value)) \
  ROW(156, 111, FilterType, Put, (In, I4, Value)) \
  ROW(157, 112, RemoveTransparency, Method) \
  ROW(158, 3, ScreenWidth, Get, (Out, I4, Value)) \
  ROW(159, 3, ScreenWidth, Put, (In, I4, Value)) \
  ROW(160, 4, ScreenHeight, Get, (Out, I4, Value)) \
  ROW(161, 4, ScreenHeight, Put, (In, I4, Value))
// clang-format on

#define ORVANE_GIF_MEMBER_COUNT 161

// The C++ name of a member: get_Name, put_Name or Name.
#define ORVANE_CXX_NAME_Method(name) name
// A Get row gets the get_ prefix, so ROW(3, 5, FrameCount, Get, ...) declares get_FrameCount in
// Igif, and the invoker takes &Igif::get_FrameCount. A property's read and write sides thus get
// distinct C++ names while sharing one DISPID.
#define ORVANE_CXX_NAME_Get(name) get_##name
// ROW(7, 7, GCTEntry, Put, (In, I4, ColorIndex), (In, BSTR, Value)) becomes
// put_GCTEntry(ParamIn<tag::I4> ColorIndex, ParamIn<tag::BSTR> Value). Put rows carry no Out
// parameter, so their invoker is built without a result.
#define ORVANE_CXX_NAME_Put(name) put_##name
// The kind is pasted into a macro name, so it must be spelled exactly Method, Get or Put; any
// other word names a macro that does not exist. igif.h declares members through this macro, and
// member_info.cpp takes member pointers through it too. The declared name and the pointer's name
// therefore always agree.
#define ORVANE_CXX_NAME(kind, name) ORVANE_CXX_NAME_##kind(name)

// One C++ parameter, led by a comma; ORVANE_PP_REST drops the first comma.
#define ORVANE_CXX_PARAM(dir, type, name) , ::orvane::automation::Param##dir<::orvane::automation::tag::type> name
// The extra level makes its argument, the placeholder plus the comma-led parameters, expand into
// separate arguments before ORVANE_PP_REST reads them. Without it, ORVANE_PP_REST would receive
// the unexpanded text as a single argument and drop nothing.
#define ORVANE_PP_REST_I(...) ORVANE_PP_REST(__VA_ARGS__)
// For ReadFrameFromFile, ORVANE_PP_FOR_EACH gives ", ParamIn<tag::BSTR> Filename, ParamIn<tag::I4>
// Index". The leading _ turns the first comma into a separator, and ORVANE_PP_REST drops the _
// with it, leaving the parameter list. Param##dir makes an Out parameter a pointer: (Out, BSTR,
// Result) becomes ParamOut<tag::BSTR> Result, a BSTR*. The direction must therefore be spelled In
// or Out. Names are qualified from the global namespace, so the expansion resolves wherever it is
// used.
#define ORVANE_CXX_PARAMS(...) ORVANE_PP_REST_I(_ ORVANE_PP_FOR_EACH(ORVANE_CXX_PARAM, __VA_ARGS__))
