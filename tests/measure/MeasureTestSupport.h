#pragma once

#include "GVLElemMgr.h"
#include "GVLShape.h"
#include "GVLText.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QStringList>

#include <initializer_list>
#include <ostream>
#include <string>

namespace measuretest {

// Table cases carry a name: it names the generated test and is what a failure prints.
template <typename Case, typename = decltype(Case::szName)>
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.szName;
}

struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.szName;
    }
};

} // namespace measuretest

// Mouse sequences as a user makes them, in overlay coordinates.
inline void Press(CGVLElemMgr& mgr, QPoint pt) { mgr.OnLButtonDown(pt); }

inline void Drag(CGVLElemMgr& mgr, QPoint from, std::initializer_list<QPoint> moves)
{
    mgr.OnLButtonDown(from);
    QPoint last = from;
    for (const QPoint& pt : moves) {
        mgr.OnMouseMove(pt);
        last = pt;
    }
    mgr.OnLButtonUp(last);
}

inline void Click(CGVLElemMgr& mgr, QPoint pt)
{
    mgr.OnLButtonDown(pt);
    mgr.OnLButtonUp(pt);
}

// Paints the view once (value labels take their text while drawing) and returns the
// text of label 0 of element nElem.
inline QString DrawnLabel(CGVLElemMgr& mgr, int nElem, int nLabel = 0)
{
    QImage image(1000, 800, QImage::Format_ARGB32);
    QPainter painter(&image);
    mgr.DrawAll(painter);
    painter.end();
    const CGVLText* pLabel = mgr.Elem(nElem)->Label(nLabel);
    return pLabel ? pLabel->m_strText : QStringLiteral("<no label>");
}

inline std::vector<QPoint> Points(const CGVLShape& shape)
{
    return shape.m_pCoordArray;
}
