// The interface of the `gif` object, written once. Every row is one member of
// the interface's function table, in table order:
//
//   X(number, DISPID, Name, Kind, (Direction, Type, ArgumentName)...)
//
// Kind is Method, Get (read side of a property) or Put (write side). Inputs
// come first; the result, when there is one, is the single Out parameter and
// always the last. Igif's virtual members, the dispatch by name and the type
// information are all expanded from this list, so they cannot disagree.
#pragma once

#include "automation/pp_for_each.h"

// clang-format off
#define ORVANE_GIF_MEMBERS(X) \
  X(1, 1, OLEColorToStr, Method, (In, OLE_COLOR, Color), (Out, BSTR, Result)) \
  X(2, 2, StrToOLEColor, Method, (In, BSTR, ColorStr), (Out, OLE_COLOR, Result)) \
  X(3, 5, FrameCount, Get, (Out, I4, Value)) \
  X(4, 6, HasGCT, Get, (Out, BOOL, Value)) \
  X(5, 6, HasGCT, Put, (In, BOOL, Value)) \
  X(6, 7, GCTEntry, Get, (In, I4, ColorIndex), (Out, BSTR, Value)) \
  X(7, 7, GCTEntry, Put, (In, I4, ColorIndex), (In, BSTR, Value)) \
  X(8, 8, ColorTableSize, Get, (Out, I4, Value)) \
  X(9, 9, BackgroundColor, Get, (Out, I4, Value)) \
  X(10, 9, BackgroundColor, Put, (In, I4, Value)) \
  X(11, 10, ColorDepth, Get, (Out, I4, Value)) \
  X(12, 10, ColorDepth, Put, (In, I4, Value)) \
  X(13, 11, PenColor, Get, (Out, BSTR, Value)) \
  X(14, 11, PenColor, Put, (In, BSTR, Value)) \
  X(15, 12, BrushColor, Get, (Out, BSTR, Value)) \
  X(16, 12, BrushColor, Put, (In, BSTR, Value)) \
  X(17, 13, PenStyle, Get, (Out, TxPenStyle, Value)) \
  X(18, 13, PenStyle, Put, (In, TxPenStyle, Value)) \
  X(19, 14, BrushStyle, Get, (Out, TxBrushStyle, Value)) \
  X(20, 14, BrushStyle, Put, (In, TxBrushStyle, Value)) \
  X(21, 15, PenThickness, Get, (Out, I4, Value)) \
  X(22, 15, PenThickness, Put, (In, I4, Value)) \
  X(23, 16, Pixel, Get, (In, I4, X), (In, I4, Y), (In, I4, Index), (Out, BSTR, Value)) \
  X(24, 16, Pixel, Put, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Value)) \
  X(25, 17, TextFont, Get, (Out, BSTR, Value)) \
  X(26, 17, TextFont, Put, (In, BSTR, Value)) \
  X(27, 18, Antialias, Get, (Out, BOOL, Value)) \
  X(28, 18, Antialias, Put, (In, BOOL, Value)) \
  X(29, 19, TextAngle, Get, (Out, R4, Value)) \
  X(30, 19, TextAngle, Put, (In, R4, Value)) \
  X(31, 20, TextWrap, Get, (Out, BOOL, Value)) \
  X(32, 20, TextWrap, Put, (In, BOOL, Value)) \
  X(33, 21, TextRectX, Get, (Out, I4, Value)) \
  X(34, 21, TextRectX, Put, (In, I4, Value)) \
  X(35, 22, TextRectY, Get, (Out, I4, Value)) \
  X(36, 22, TextRectY, Put, (In, I4, Value)) \
  X(37, 23, TextJustify, Get, (Out, TxJustifyType, Value)) \
  X(38, 23, TextJustify, Put, (In, TxJustifyType, Value)) \
  X(39, 24, TextSize, Get, (Out, I4, Value)) \
  X(40, 24, TextSize, Put, (In, I4, Value)) \
  X(41, 25, TextBold, Get, (Out, BOOL, Value)) \
  X(42, 25, TextBold, Put, (In, BOOL, Value)) \
  X(43, 26, TextItalic, Get, (Out, BOOL, Value)) \
  X(44, 26, TextItalic, Put, (In, BOOL, Value)) \
  X(45, 27, TextUnderline, Get, (Out, BOOL, Value)) \
  X(46, 27, TextUnderline, Put, (In, BOOL, Value)) \
  X(47, 28, TextStrikeout, Get, (Out, BOOL, Value)) \
  X(48, 28, TextStrikeout, Put, (In, BOOL, Value)) \
  X(49, 29, LoopCount, Get, (Out, I4, Value)) \
  X(50, 29, LoopCount, Put, (In, I4, Value)) \
  X(51, 30, HideLoopCount, Get, (Out, BOOL, Value)) \
  X(52, 30, HideLoopCount, Put, (In, BOOL, Value)) \
  X(53, 31, ExtraColor, Get, (Out, BSTR, Value)) \
  X(54, 31, ExtraColor, Put, (In, BSTR, Value)) \
  X(55, 32, HasLCT, Get, (In, I4, Index), (Out, BOOL, Value)) \
  X(56, 32, HasLCT, Put, (In, I4, Index), (In, BOOL, Value)) \
  X(57, 33, Transparent, Get, (In, I4, Index), (Out, BOOL, Value)) \
  X(58, 33, Transparent, Put, (In, I4, Index), (In, BOOL, Value)) \
  X(59, 34, TransparentColor, Get, (In, I4, Frame), (Out, I4, Value)) \
  X(60, 34, TransparentColor, Put, (In, I4, Frame), (In, I4, Value)) \
  X(61, 35, Delay, Get, (In, I4, Index), (Out, I4, Value)) \
  X(62, 35, Delay, Put, (In, I4, Index), (In, I4, Value)) \
  X(63, 36, ImageLeft, Get, (In, I4, Index), (Out, I4, Value)) \
  X(64, 36, ImageLeft, Put, (In, I4, Index), (In, I4, Value)) \
  X(65, 37, ImageTop, Get, (In, I4, Index), (Out, I4, Value)) \
  X(66, 37, ImageTop, Put, (In, I4, Index), (In, I4, Value)) \
  X(67, 38, Interlaced, Get, (In, I4, Index), (Out, BOOL, Value)) \
  X(68, 38, Interlaced, Put, (In, I4, Index), (In, BOOL, Value)) \
  X(69, 39, UserInput, Get, (In, I4, Index), (Out, BOOL, Value)) \
  X(70, 39, UserInput, Put, (In, I4, Index), (In, BOOL, Value)) \
  X(71, 40, LCTEntry, Get, (In, I4, Frame), (In, I4, ColorIndex), (Out, BSTR, Value)) \
  X(72, 40, LCTEntry, Put, (In, I4, Frame), (In, I4, ColorIndex), (In, BSTR, Value)) \
  X(73, 41, DisposeMethod, Get, (In, I4, Index), (Out, TxDisposeMethod, Value)) \
  X(74, 41, DisposeMethod, Put, (In, I4, Index), (In, TxDisposeMethod, Value)) \
  X(75, 42, ReadFile, Method, (In, BSTR, Filename)) \
  X(76, 43, WriteFile, Method, (In, BSTR, Filename)) \
  X(77, 44, ReadFrameFromFile, Method, (In, BSTR, Filename), (In, I4, Index)) \
  X(78, 45, WriteFrameToFile, Method, (In, BSTR, Filename), (In, I4, Index)) \
  X(79, 47, GIFData, Get, (Out, VARIANT, Value)) \
  X(80, 49, GIFFrameData, Get, (In, I4, Index), (Out, VARIANT, Value)) \
  X(81, 50, ReadStream, Method, (In, VARIANT, Data)) \
  X(82, 51, ReadFrameFromStream, Method, (In, VARIANT, Data), (In, I4, Index)) \
  X(83, 52, AddFrame, Method, (Out, I4, Index)) \
  X(84, 53, ReadURL, Method, (In, BSTR, URL)) \
  X(85, 54, ReadFrameFromURL, Method, (In, BSTR, URL), (In, I4, Index)) \
  X(86, 56, FrameHandle, Get, (In, I4, Index), (Out, HANDLE, Value)) \
  X(87, 56, FrameHandle, Put, (In, I4, Index), (In, HANDLE, Value)) \
  X(88, 46, URLPassword, Get, (Out, BSTR, Value)) \
  X(89, 46, URLPassword, Put, (In, BSTR, Value)) \
  X(90, 48, URLUsername, Get, (Out, BSTR, Value)) \
  X(91, 48, URLUsername, Put, (In, BSTR, Value)) \
  X(92, 55, OptimizeColorTables, Method) \
  X(93, 57, CopyGCTToLCT, Method, (In, I4, Index)) \
  X(94, 58, CopyLCTToGCT, Method, (In, I4, Index)) \
  X(95, 59, CopyLCTToLCT, Method, (In, I4, ToIndex), (In, I4, FromIndex)) \
  X(96, 60, DeleteFrame, Method, (In, I4, Index)) \
  X(97, 61, CopyFrame, Method, (In, I4, ToIndex), (In, I4, FromIndex)) \
  X(98, 62, ExchangeFrames, Method, (In, I4, Index1), (In, I4, Index2)) \
  X(99, 63, ClearImage, Method, (In, I4, Index), (In, I4, Width), (In, I4, Height)) \
  X(100, 64, ColorIndex, Method, (In, BSTR, Color), (In, I4, Frame), (Out, I4, Result)) \
  X(101, 65, ColorCount, Method, (In, I4, ColorIndex), (In, I4, FrameIndex), (Out, I4, Result)) \
  X(102, 66, FindUnusedColor, Method, (In, I4, Frame), (Out, I4, Result)) \
  X(103, 67, DrawArc, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, X4), (In, I4, Y4), (In, I4, Index)) \
  X(104, 68, DrawChord, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, X4), (In, I4, Y4), (In, I4, Index)) \
  X(105, 69, DrawEllipse, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  X(106, 70, DrawPie, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, X4), (In, I4, Y4), (In, I4, Index)) \
  X(107, 71, DrawRectangle, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  X(108, 72, DrawRoundRect, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, X3), (In, I4, Y3), (In, I4, Index)) \
  X(109, 73, DrawLine, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  X(110, 74, FloodFill, Method, (In, I4, X), (In, I4, Y), (In, I4, Index)) \
  X(111, 75, FillToBorder, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Color)) \
  X(112, 76, PointAdd, Method, (In, I4, X), (In, I4, Y)) \
  X(113, 77, DrawPolygon, Method, (In, I4, Index)) \
  X(114, 78, DrawText, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Text)) \
  X(115, 79, ResizeFrame, Method, (In, I4, Width), (In, I4, Height), (In, I4, Index)) \
  X(116, 80, ResizeAll, Method, (In, I4, Width), (In, I4, Height)) \
  X(117, 81, ScaleFrame, Method, (In, I4, Factor), (In, I4, Index)) \
  X(118, 82, ScaleAll, Method, (In, I4, Factor)) \
  X(119, 83, CropFrame, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2), (In, I4, Index)) \
  X(120, 84, CropAll, Method, (In, I4, X1), (In, I4, Y1), (In, I4, X2), (In, I4, Y2)) \
  X(121, 85, RotateFrame, Method, (In, R4, Angle), (In, I4, Index)) \
  X(122, 86, RotateAll, Method, (In, R4, Angle)) \
  X(123, 87, FlipFrameX, Method, (In, I4, Index)) \
  X(124, 88, FlipFrameY, Method, (In, I4, Index)) \
  X(125, 89, FlipAllX, Method) \
  X(126, 90, FlipAllY, Method) \
  X(127, 91, FrameWidth, Get, (In, I4, Index), (Out, I4, Value)) \
  X(128, 92, FrameHeight, Get, (In, I4, Index), (Out, I4, Value)) \
  X(129, 93, TransparentMerge, Get, (Out, BOOL, Value)) \
  X(130, 93, TransparentMerge, Put, (In, BOOL, Value)) \
  X(131, 94, TransparentMergeColor, Get, (Out, BSTR, Value)) \
  X(132, 94, TransparentMergeColor, Put, (In, BSTR, Value)) \
  X(133, 95, MergePalette, Get, (Out, TxMergePalette, Value)) \
  X(134, 95, MergePalette, Put, (In, TxMergePalette, Value)) \
  X(135, 96, MergeReverse, Get, (Out, BOOL, Value)) \
  X(136, 96, MergeReverse, Put, (In, BOOL, Value)) \
  X(137, 97, MergeFile, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, BSTR, Filename)) \
  X(138, 98, MergeData, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, VARIANT, GIFData)) \
  X(139, 99, MergeHandle, Method, (In, I4, X), (In, I4, Y), (In, I4, Index), (In, HANDLE, Handle)) \
  X(140, 100, DefaultPalette, Get, (Out, TxDefaultPalette, Value)) \
  X(141, 100, DefaultPalette, Put, (In, TxDefaultPalette, Value)) \
  X(142, 101, Version, Get, (Out, BSTR, Value)) \
  X(143, 102, TextWidth, Get, (In, BSTR, Text), (Out, I4, Value)) \
  X(144, 103, TextHeight, Get, (In, BSTR, Text), (Out, I4, Value)) \
  X(145, 104, HTTPUserAgent, Get, (Out, BSTR, Value)) \
  X(146, 104, HTTPUserAgent, Put, (In, BSTR, Value)) \
  X(147, 105, HasLocalColorTables, Get, (Out, BOOL, Value)) \
  X(148, 106, ApplySmoothing, Get, (Out, BOOL, Value)) \
  X(149, 106, ApplySmoothing, Put, (In, BOOL, Value)) \
  X(150, 107, TransparentColorString, Get, (In, I4, Index), (Out, BSTR, Value)) \
  X(151, 108, UnOptimize, Method) \
  X(152, 109, OptimizeFrames, Method) \
  X(153, 110, HTTPTimeout, Get, (Out, I4, Value)) \
  X(154, 110, HTTPTimeout, Put, (In, I4, Value)) \
  X(155, 111, FilterType, Get, (Out, I4, Value)) \
  X(156, 111, FilterType, Put, (In, I4, Value)) \
  X(157, 112, RemoveTransparency, Method) \
  X(158, 3, ScreenWidth, Get, (Out, I4, Value)) \
  X(159, 3, ScreenWidth, Put, (In, I4, Value)) \
  X(160, 4, ScreenHeight, Get, (Out, I4, Value)) \
  X(161, 4, ScreenHeight, Put, (In, I4, Value))
// clang-format on

#define ORVANE_GIF_MEMBER_COUNT 161

// The C++ name of a member: get_Name, put_Name or Name.
#define ORVANE_CXX_NAME_Method(name) name
#define ORVANE_CXX_NAME_Get(name) get_##name
#define ORVANE_CXX_NAME_Put(name) put_##name
#define ORVANE_CXX_NAME(kind, name) ORVANE_CXX_NAME_##kind(name)

// One C++ parameter, led by a comma; ORVANE_PP_REST drops the first comma.
#define ORVANE_CXX_PARAM(dir, type, name) , ::orvane::automation::Param##dir<::orvane::automation::tag::type> name
#define ORVANE_PP_REST_I(...) ORVANE_PP_REST(__VA_ARGS__)
#define ORVANE_CXX_PARAMS(...) ORVANE_PP_REST_I(_ ORVANE_PP_FOR_EACH(ORVANE_CXX_PARAM, __VA_ARGS__))
