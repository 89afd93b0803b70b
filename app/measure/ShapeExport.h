#pragma once

class CGVLElemMgr;
class QPaintDevice;

// Paints a view's shapes into a copy of its picture at the picture's own scale, whatever
// zoom the view shows, for saving the picture with its measurements.
void PaintShapesOnPicture(CGVLElemMgr& mgr, QPaintDevice& picture);
