#pragma once

#include <memory>
#include <vector>

class CGVLShape;

using ShapeList = std::vector<std::unique_ptr<CGVLShape>>;

// A deep copy of a shape of any kind, on the same manager.
std::unique_ptr<CGVLShape> CloneShape(const CGVLShape& shape);
ShapeList CloneShapes(const ShapeList& shapes);

// Whether two lists hold the same drawing: the same kinds of shape with the same points,
// free texts and children. Selection, and the texts the shapes write into their own
// value labels, do not count.
bool SameDrawing(const ShapeList& a, const ShapeList& b);

// A shape that still waits for clicks of its tool (a polygon not closed yet, an angle
// short of its points) or that the pointer is dragging.
bool IsHalfBuilt(const CGVLShape& shape);
