#pragma once

#include "ShapeClone.h"

#include <QUndoStack>

class CGVLElemMgr;

// The undo history of one view's shapes. After every input that may have changed them
// the view calls Record(): once no shape is half built, a drawing that differs from the
// last recorded one becomes one undoable step holding both drawings.
class ShapeHistory {
public:
    explicit ShapeHistory(CGVLElemMgr& mgr);
    ~ShapeHistory();
    ShapeHistory(const ShapeHistory&) = delete;
    ShapeHistory& operator=(const ShapeHistory&) = delete;

    QUndoStack* Stack() { return &m_stack; }
    void Record();
    // Puts back the last recorded drawing, dropping a shape still being drawn or dragged;
    // false when there was nothing to drop.
    bool CancelPending();
    // Removes the selected shapes as one step; false when none was selected.
    bool DeleteSelected();
    // Removes every shape as one step; false when there was none.
    bool DeleteAll();
    // Makes the view show this drawing, which is then the recorded one.
    void Show(const ShapeList& drawing);

private:
    bool HasHalfBuiltShape() const;

    CGVLElemMgr& m_mgr;
    QUndoStack m_stack;
    ShapeList m_recorded;
};
