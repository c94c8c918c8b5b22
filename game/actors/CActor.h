#pragma once
// CActor: the base of every object of a level. This file holds the
// framework's view of the level objects until their subsystem is built.
//
// The virtual operations keep their table order (setAnim is slot 21,
// isAlive slot 23); each does the least its callers rely on.

#include <cstdint>

#include "core/object.h"

class ASpriteEx;
class CHero;
class IntArray;
class javax_microedition_lcdui_Graphics;

class CActor : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CActor;
  static constexpr int32_t kRecordLength = 9;  // shorts per level-object record
  static constexpr int32_t kHeroType = 7;
  static constexpr int32_t kEnemyType = 9;

  virtual int32_t takePaintLayer();                                                 // slot 6
  virtual int32_t getPaintLayer();                                                  // slot 7
  virtual void update();                                                            // slot 8
  virtual void paint(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY);  // slot 9
  virtual void init();                                                              // slot 10
  virtual void onCommand(int32_t code, CActor* sender);                             // slot 11
  virtual void trigger(int32_t code, CActor* sender);                               // slot 12
  virtual void onGrabbed();                                                         // slot 13
  virtual void onReleased();                                                        // slot 14
  virtual void onHit(CActor* attacker, int32_t kind, int32_t amount);               // slot 15
  virtual void setState(int32_t newState);                                          // slot 16
  virtual void paintOverlay(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY);  // slot 17
  virtual bool isInteractive();                                                     // slot 18
  virtual void updateCinematic();                                                   // slot 19
  virtual void startCinematic(int32_t track);                                       // slot 20
  virtual void setAnim(int32_t animation);                                          // slot 21
  virtual void onAnimationChanged(int32_t animation);                               // slot 22
  virtual bool isAlive();                                                           // slot 23
  virtual bool canAct();                                                            // slot 24
  virtual bool probeMapCollision(int32_t ignoredTile);                              // slot 25
  virtual void moveWithCollision();                                                 // slot 26
  virtual int32_t mirrorX(int32_t dx);                                              // slot 27
  virtual void saveState();                                                         // slot 28
  virtual void restoreState();                                                      // slot 29
  virtual void startPathAction();                                                   // slot 30
  virtual void notify(int32_t kind, int32_t x, int32_t y, int32_t senderId);        // slot 31
  virtual void updateSight();                                                       // slot 32
  virtual bool canSee(CActor* other);                                               // slot 33

  void initFields();
  void construct();

  // ---- Static operations the framework calls ---------------------------
  // The static initialiser: record length 9, no checkpoint, the small
  // tables of the level objects.
  static void initStatics();
  // From the data buffer at its cursor: a signed byte n, then three byte[n]
  // tables by type (one kept unused, the paint layers, the flags).
  static void loadTypeTables();
  // Consumes the level's object block from the data buffer and leaves the
  // cursor just after it; creates no level object yet.
  static void loadActors();
  // Drops the level objects, their records and lists, and the hero.
  static void releaseAll();
  static void initAll();
  static void saveAllStates();
  static void buildActiveLists(int32_t x, int32_t y);
  static void updateActive();
  // Ends in play: game state 7, in-game sub-state 1.
  static void restartFromCheckpoint();
  static void paintBackLayer(javax_microedition_lcdui_Graphics* g, int32_t offsetX, int32_t offsetY);
  static void paintLayers(javax_microedition_lcdui_Graphics* g, int32_t offsetX, int32_t offsetY);
  static void launchCarriedObject(CHero* hero);
  static void updateThrowable(CActor* object);

  // What the framework reads of a level object.
  int32_t actorId;
  int32_t actorType;
  int32_t anim;
  int32_t state;
  int32_t x;
  int32_t y;
  int32_t vx;
  int32_t vy;
  int32_t fall;
  int32_t hitPoints;
  ASpriteEx* sprite;
};
