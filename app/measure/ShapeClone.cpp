/*
 * Copies and compares shapes whose concrete class is known only at run time. CloneShape tries a
 * fixed list of classes, and the matching class's copy constructor runs the base one below, which
 * clones the children through CloneShapes, so a copy recurses down the whole tree. SameDrawing
 * walks two such trees in step.
 */
#include "ShapeClone.h"

#include "GVLAngle.h"
#include "GVLCircle.h"
#include "GVLCircleT.h"
#include "GVLLine.h"
#include "GVLPolygon.h"
#include "GVLRect.h"
#include "GVLShape.h"
#include "GVLText.h"
#include "GVLTwoCircle.h"
#include "GVLTwoCircles.h"
#include "GVLVertline.h"
#include "GVLVertlines.h"

#include <typeinfo>

namespace {

// The type must match exactly: a dynamic_cast would also accept a class derived from T and copy
// only its T part.
template <typename T>
bool cloneIfExactly(const CGVLShape& shape, std::unique_ptr<CGVLShape>& copy)
{
    if (typeid(shape) != typeid(T))
        return false;
    copy = std::make_unique<T>(static_cast<const T&>(shape));
    return true;
}

template <typename... Ts>
std::unique_ptr<CGVLShape> cloneAsOneOf(const CGVLShape& shape)
{
    // The fold stops at the first class that matches; with none, the pointer stays null.
    std::unique_ptr<CGVLShape> copy;
    (cloneIfExactly<Ts>(shape, copy) || ...);
    return copy;
}

bool SameShape(const CGVLShape& a, const CGVLShape& b, bool topLevel)
{
    if (typeid(a) != typeid(b) || a.m_pCoordArray != b.m_pCoordArray || a.ChildCount() != b.ChildCount())
        return false;
    // Children's texts are value labels the shapes rewrite whenever they paint.
    if (topLevel && a.m_strText != b.m_strText)
        return false;
    // The equal child counts checked above keep the index valid in both shapes.
    for (int i = 0; i < a.ChildCount(); ++i)
        if (!SameShape(*a.Child(i), *b.Child(i), false))
            return false;
    return true;
}

} // namespace

// The children are cloned, not shared, while the manager pointer stays the same. A member added to
// the class must be added here too, or copies get its default.
CGVLShape::CGVLShape(const CGVLShape& other)
    : m_pMgr(other.m_pMgr),
      m_lElemID(other.m_lElemID),
      m_nType(other.m_nType),
      m_pCoordArray(other.m_pCoordArray),
      m_bLButtonDown(other.m_bLButtonDown),
      m_bSelected(other.m_bSelected),
      m_ptLast(other.m_ptLast),
      m_nHitIndex(other.m_nHitIndex),
      m_pChildArray(CloneShapes(other.m_pChildArray)),
      m_bDeleted(other.m_bDeleted),
      m_bActive(other.m_bActive),
      m_strText(other.m_strText)
{
}

std::unique_ptr<CGVLShape> CloneShape(const CGVLShape& shape)
{
    std::unique_ptr<CGVLShape> copy =
        cloneAsOneOf<CGVLLine, CGVLAngle, CGVLAngle4, CGVLRect, CGVLPolygon, CGVLCircle, CGVLCircleT,
                     CGVLTwoCircle, CGVLTwoCircles, CGVLVertline, CGVLVertlines, CGVLText>(shape);
    // Where asserts are compiled out, a class not listed above yields null, which CloneShapes
    // leaves out of its list.
    Q_ASSERT_X(copy, "CloneShape", "a kind of shape without a copy");
    return copy;
}

ShapeList CloneShapes(const ShapeList& shapes)
{
    ShapeList copies;
    copies.reserve(shapes.size());
    for (const auto& shape : shapes)
        if (auto copy = CloneShape(*shape))
            copies.push_back(std::move(copy));
    return copies;
}

bool SameDrawing(const ShapeList& a, const ShapeList& b)
{
    if (a.size() != b.size())
        return false;
    // Shapes are compared by position, so the same shapes in another order count as a different
    // drawing.
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameShape(*a[i], *b[i], true))
            return false;
    return true;
}

bool IsHalfBuilt(const CGVLShape& shape)
{
    // The perpendiculars tool keeps its element collecting clicks once the reference
    // line stands; each perpendicular is a finished step of its own.
    if (shape.GetType() == ElemType::Vertlines)
        return shape.PointCount() < 2;
    return shape.m_bLButtonDown;
}
