#pragma once

// Tool codes held in CGVLElemMgr::m_nDrawType: what a left press on a view does.
namespace DrawType {
constexpr int None = 0;
constexpr int Line = 2;
constexpr int Angle = 3;
constexpr int Angle4 = 4;
constexpr int Rect = 5;
constexpr int Polygon = 6;
constexpr int Circle = 7;
constexpr int CircleT = 8;
constexpr int TwoCircles = 9;
constexpr int VertLines = 11;
constexpr int Text = 12;
constexpr int Move = 13;
constexpr int DeleteSelected = 200;
constexpr int DeleteAll = 201;
} // namespace DrawType

// Element type codes: what GetType() reports and what CreateElem() accepts.
// A text is created as TextCreate but reports Text.
namespace ElemType {
constexpr int Point = 1;
constexpr int Line = 2;
constexpr int Angle = 3;
constexpr int Angle4 = 4;
constexpr int Rect = 5;
constexpr int Polygon = 6;
constexpr int Circle = 7;
constexpr int CircleT = 8;
constexpr int TwoCircle = 9;
constexpr int TwoCircles = 10;
constexpr int Vertline = 11;
constexpr int Vertlines = 12;
constexpr int TextCreate = 13;
constexpr int Ruler = 14;
constexpr int Scale = 15;
constexpr int Text = 16;
} // namespace ElemType

// Answers of the hit test and of the event handlers.
constexpr int kHitNone = -1;
constexpr int kHitBody = 10000;

// Circles and angles use pi at full double precision.
constexpr double kPi = 3.14159265358979323846;
