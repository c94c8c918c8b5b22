#pragma once
// CHero: the player character. This file holds the framework's view of the
// hero until the hero subsystem is built.

#include "game/actors/CActor.h"

class ObjectArray;

class CHero : public CActor {
 public:
  static constexpr uint16_t kClassId = cid::CHero;
  static constexpr int32_t kItemCount = 10;

  void initFields();
  // The inventory is a new int[10][4], one row {count, range, -, link} per item.
  void construct();

  // The static initialiser: weapon lowered, the camera snaps and follows the
  // hero's regions, and the starting inventory per level slot.
  static void staticInit();
  // The hero's camera, passage, render-mode and look-around steps: they do
  // nothing until the hero is built.
  static void updateCamera(CHero* hero);
  static void tryUsePassage();
  static void updateState();
  static void handleInput();
  static void updateLookAround();

  ObjectArray* inventory;  // int[10][4]
};
