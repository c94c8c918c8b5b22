#pragma once
// Installs the factories of the drawing classes (Font, Graphics, Image), so
// that they can be made by class id.
void installLcduiGraphics();
