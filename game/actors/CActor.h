#pragma once
// CActor: every object of a level (zones, triggers, switches, doors, lifts,
// platforms, blocks, watchers, projectiles, pick-ups, floating texts, the
// guards and the hero). What an actor does is chosen by its type number
// (`actorType`) inside the virtual operations; only the hero (CHero, type 7)
// and the guards (CEnemy, type 9) have classes of their own.
//
// Units: positions are kept in whole pixels and in 1/256 pixel together;
// speeds in 1/256 pixel a frame; rectangles are int[4] {left, top, right,
// bottom} with inclusive edges; times count 66 ms game frames.
//
// The virtual operations keep their table order: slots 6 to 33 below.
// A subclass's field initialiser registers every reference field of the
// object, CActor's included, through registerActorFields.

#include <cstdint>
#include <initializer_list>

#include "core/object.h"

class ASpriteEx;
class ByteArray;
class CHero;
class IntArray;
class ObjectArray;
class ShortArray;
class javax_microedition_lcdui_Graphics;

class CActor : public Object {
 public:
  using Graphics = javax_microedition_lcdui_Graphics;

  static constexpr uint16_t kClassId = cid::CActor;
  static constexpr int32_t kRecordLength = 9;  // shorts per level record kept by actor id
  static constexpr int32_t kListCapacity = 70;
  static constexpr int32_t kHeroType = 7;
  static constexpr int32_t kEnemyType = 9;

  // Flag word bits.
  static constexpr int32_t kFlagZoneFacesLeft = 0x01;
  static constexpr int32_t kFlagDisabled = 0x02;
  static constexpr int32_t kFlagAlwaysActive = 0x04;
  static constexpr int32_t kFlagVisible = 0x08;
  static constexpr int32_t kFlagBodyNoticed = 0x100;

  // Activity values.
  static constexpr int32_t kActive = 1;
  static constexpr int32_t kEnabledAgain = 3;
  static constexpr int32_t kFinished = 4;

  // Snapshot sizes by kind of actor.
  static constexpr int32_t kSnapshotHero = 30;
  static constexpr int32_t kSnapshotEnemy = 26;
  static constexpr int32_t kSnapshotPlain = 25;

  // ---- Virtual operations, in table order -------------------------------
  virtual int32_t takePaintLayer();                                           // slot 6
  virtual int32_t getPaintLayer();                                            // slot 7
  virtual void update();                                                      // slot 8
  virtual void paint(Graphics* g, int32_t cx, int32_t cy);                    // slot 9
  virtual void init();                                                        // slot 10
  // 0 enable, 1 disable, 2 trigger; answers the activity test afterwards.
  virtual bool onCommand(int32_t code, CActor* sender);                       // slot 11
  virtual void trigger(int32_t code, CActor* sender);                         // slot 12
  // A guard seized or let go by the hero's move (the animation it plays).
  virtual void onGrabbed(CActor* grabber, int32_t animation);                 // slot 13
  virtual void onReleased(CActor* releaser, int32_t animation);               // slot 14
  virtual void onHit(CActor* attacker, int32_t kind, int32_t amount);         // slot 15
  virtual void setState(int32_t newState);                                    // slot 16
  virtual void paintOverlay(Graphics* g, int32_t cx, int32_t cy);             // slot 17
  virtual bool isInteractive();                                               // slot 18
  virtual void updateCinematic();                                             // slot 19
  virtual void startCinematic(int32_t track);                                 // slot 20
  virtual void setAnim(int32_t animation);                                    // slot 21
  virtual void onAnimationChanged(int32_t animation);                         // slot 22
  virtual bool isAlive();                                                     // slot 23
  virtual bool canAct();                                                      // slot 24
  virtual bool probeMapCollision(int32_t ignoredTile);                        // slot 25
  virtual void moveWithCollision();                                           // slot 26
  virtual int32_t mirrorX(int32_t dx);                                        // slot 27
  // The checkpoint snapshot: both answer the next free snapshot entry, where
  // a subclass that extends CActor's snapshot goes on.
  virtual int32_t saveState();                                                // slot 28
  virtual int32_t restoreState();                                             // slot 29
  virtual void startPathAction();                                             // slot 30
  virtual void notify(int32_t kind, int32_t x, int32_t y, int32_t senderId);  // slot 31
  virtual void updateSight();                                                 // slot 32
  virtual bool canSee(CActor* other);                                         // slot 33

  // ---- Construction ------------------------------------------------------
  // Every field zero or null; registers the reference fields (of a plain
  // CActor: a subclass registers first, through registerActorFields).
  void initFields();
  // The field initialiser, then zone, zoneRel, attackBox, boxRel and box
  // each a new int[4]; mapping -1; tile collision on; no path, node or
  // path action (-1).
  void construct();
  // Registers CActor's reference fields followed by the subclass's own.
  void registerActorFields(std::initializer_list<const void*> own);

  // ---- Flags, layers, zone, facing ---------------------------------------
  bool hasFlag(int32_t bits) const { return (flags & bits & 0xFF) != 0; }
  bool hasExtFlag(int32_t bits) const { return (flags & bits & 0xFFFFF) != 0; }
  void setFlag(int32_t bits) { flags |= bits & 0xFF; }
  // Clears every bit above the low byte too.
  void clearFlag(int32_t bits) { flags = (flags & ~bits) & 0xFF; }
  void setExtFlag(int32_t bits) { flags |= bits & 0xFFFFFF; }
  void clearExtFlag(int32_t bits) { flags = (flags & ~bits) & 0xFFFFFF; }
  void addDrawFlags(int32_t bits) { transform |= bits; }
  // The type's flag byte holds any of bits (false for a type outside the table).
  static bool typeHasFlag(int32_t type, int32_t bits);
  // The type's paint layer from the table (0 for a type outside it).
  static int32_t typeLayerOf(int32_t type);
  // Entry k of the actor's nine record shorts (0 when there is none).
  int32_t getLevelParam(int32_t k);
  // Parameter k of the level record; 0 when the record has fewer.
  int32_t param(int32_t k);
  void updateZone();
  bool zoneContains(int32_t px, int32_t py);
  void turnAround();
  // Finished, disabled and hidden.
  void deactivate();
  // Finished (activity 4) and no longer always active.
  void finish();

  // ---- Loading (static unless said) ---------------------------------------
  static void initStatics();
  static void loadTypeTables();
  static void loadActors();
  void loadActorRecord();
  static void allocSnapshots();
  static void initAll();
  void initFromLevel();
  static void releaseAll();
  // The actor of an id, null when the id names none.
  static CActor* actorAt(int32_t id);

  // ---- Lists and the frame ------------------------------------------------
  static void buildActiveLists(int32_t x, int32_t y);
  // The eight list counts = 0.
  static void clearListCounts();
  bool isActive();
  void addToLists();
  static void updateActive();
  int32_t findEnemy(int32_t query, int32_t a, int32_t b);
  static int32_t countEnemies(int32_t mode);
  static bool listContains(ShortArray* list, int32_t n, int32_t id);
  // Entry i of a list (null outside it).
  static CActor* listAt(ObjectArray* list, int32_t i);
  // The type's behaviour of one frame (after the animation step).
  void updateByType();

  // ---- Animation ------------------------------------------------------------
  void updateAnimation();
  void updateBoxes();
  void updateBoxesFor(int32_t animation, int32_t frame);
  void updateFrameRect();
  // boxRel from frame f of animation a, and box from it.
  void boxesFromFrame(int32_t a, int32_t f);

  // ---- Painting -----------------------------------------------------------------
  static void paintBackLayer(Graphics* g, int32_t cx, int32_t cy);
  static void paintLayers(Graphics* g, int32_t cx, int32_t cy);
  void paintSprite(Graphics* g, int32_t sx, int32_t sy);
  void paintIndicator(Graphics* g);
  void paintFloatingText(Graphics* g, int32_t cx, int32_t cy);
  void paintRope(Graphics* g, int32_t cx, int32_t cy);
  void paintCharacterText(Graphics* g, int32_t cx, int32_t cy);

  // ---- Geometry and tile probes ---------------------------------------------
  static bool rectsOverlap(IntArray* a, IntArray* b);
  static bool pointInRect(int32_t px, int32_t py, IntArray* r);
  static bool segmentHitsRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, IntArray* r);
  bool boxesOverlap(CActor* other);
  bool attackBoxHits(CActor* other);
  bool isOnScreen(int32_t camX, int32_t camY);
  bool isNearScreen(int32_t x0, int32_t y0, int32_t margin);
  void faceTowards(CActor* other);
  bool isInFront(CActor* other);
  bool isLevelWith(CActor* other);
  bool isNear(int32_t px, int32_t py, int32_t radius);
  int32_t tileAt(int32_t dx, int32_t dy);
  int32_t tileAtOffset(int32_t dx, int32_t dy, bool mirror);
  static int32_t maskTile(int32_t tile, int32_t ignored);
  int32_t findTileAlong(int32_t dx0, int32_t dx1, int32_t dy, int32_t wanted, bool mirror);
  bool isPlatformBesideWall(int32_t dx, int32_t dy);
  void snapToGrid();
  void snapToTile();
  void pushOutRight(bool extra);
  void pushOutLeft(bool extra);
  void alignToTileAhead();
  void dropToFloorAt(int32_t dx);
  void settleOnFloor();
  // Moves to (px, py) in whole pixels, the fixed-point copies with it.
  void setPosition(int32_t px, int32_t py);

  // ---- Movement with collision ---------------------------------------------
  void collideWalls(int32_t ignored);
  void pushOutOfWalls();
  void updateFacing();
  // The ignored tile value of this actor's map tests: 0 for the hero, 64 otherwise.
  int32_t ignoredTileValue() const { return actorType == kHeroType ? 0 : 64; }

  // ---- States, events and commands --------------------------------------------
  void broadcastEvent(CActor* sender, int32_t kind, int32_t scope);
  void hitWithAttackBox(int32_t amount);
  void switchOffLights();
  // A swinging rope starts swinging (amplitude 200), or returns to rest at
  // its home point.
  void toggleHangingDrop();

  // The type's entry action of the state just stored.
  void enterTypeState();

  // ---- Simple object types ---------------------------------------------------
  static bool isHidingSpotType(int32_t type);
  void updateCameraRegion();
  void initHidingSpot();
  void enterHidingSpotState(int32_t s);
  void updateHidingSpot();
  // Type 21 (animations 0 and 2) and types 23, 25, 26, 30 (2, 3 and 5) in state 1.
  void updateHidingSpotQueued(std::initializer_list<int32_t> anims);
  void enterSpawnerState(int32_t s);
  void updateTrapDoor();
  bool isPlatePressed();
  void updatePressurePlate();
  void enterPressurePlateState(int32_t s);

  // ---- Sight lines and shots ----------------------------------------------------
  // 0 when the segment from (x0, y0) to (x1, y1) is clear for the mode (100
  // sight lines, -64 any solid tile, else that tile value); otherwise the
  // mode, with the first sample that stopped it in hitX, hitY.
  static int32_t rayCast(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode);
  // A shot in 1/256 px: its end in hitX, hitY and the actor hit in hitActorId.
  static void traceShot(CActor* shooter, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  static bool findShotTargetAt(CActor* shooter, int32_t x, int32_t y);
  bool isInViewRange(bool enabled, int32_t range, CActor* other);
  bool hasLineOfSight(bool enabled, CActor* target);
  bool isDirectlyAboveOrBelow(CActor* other);
  // The hero is hidden, concealed or in water; the alert meter is above 0.
  static bool isHeroUnseen();
  static bool isAlertRaised();

  // ---- Checkpoints -----------------------------------------------------------
  static void saveAllStates();
  static void restartFromCheckpoint();

  // ---- Paths -----------------------------------------------------------------
  // Follow the path named by parameter paramIndex from node 0.
  void startPath(int32_t paramIndex);
  // Node k becomes current: the next node's point is the target.
  void goToPathNode(int32_t k);
  // The node after the current one; -1 at the end (the path is then done).
  int32_t nextPathNode();
  void followPath();
  bool hasReachedTarget();
  bool isNearTargetWithin(int32_t radius);
  void countDownPathWait();
  // Puts the actor (whole-pixel fields only) on node 0 when within 12 px.
  bool snapToPathStart();
  bool pathHasNextNode();
  // The bytes of the current path, null when there is none.
  ByteArray* pathBytes();
  int32_t pathNodeCount();
  int32_t pathNodeX(int32_t k);
  int32_t pathNodeY(int32_t k);
  // The target lies behind on an axis the actor moves along.
  bool passedTarget();

  // ---- Operations the behaviour files define (zones, blocks, switches, ...) ----
  void applyZone();
  void stopMissionClock();
  void clearBlockFootprint();
  bool blockLosesFloor();
  void triggerDoor();
  void endOwnCinematic();
  // A switch's highlight, and a noise object's or water body's own drawing.
  void paintSwitchHighlight(Graphics* g, int32_t cx, int32_t cy);
  void paintSurface(Graphics* g, int32_t cx, int32_t cy);
  void stopHeroTimedAction();
  void resetBlock();
  void initBlock();
  void activateZoneByAnim();
  static void launchCarriedObject(CHero* hero);
  // The object linked to the hero's item 3 (the carried object), null when none.
  static CActor* carriedObject();
  // The carried object's variant, -1 when nothing is carried.
  static int32_t getCarriedVariant();
  static void updateThrowable(CActor* object);

  // ---- Zones and condition triggers (CActor_zones.cpp) -------------------------
  // The update of the zone and trigger types (4, 5, 71, 119, 120, 121).
  void updateZoneType();
  void updateCinematicZone();
  void updateTrigger();
  // The value when the condition of a kind holds for the actor of an id, else -1.
  int32_t checkCondition(int32_t kind, int32_t id, int32_t value);
  void updateSoundCue();
  void updateConversationTrigger();
  void updateObjective();

  // ---- Switches, doors, lifts and moving objects (CActor_switches.cpp) ---------
  // The update and the state entries of the types that move or reshape the
  // level (10, 11, 47, 52, 63, 76, 89, 99).
  void updateMovingType();
  void enterMovingTypeState();
  void flipSwitch();
  void flipSwitchBack();
  // Row (phase) and column (style) of a door's animation in the door phase
  // table; -1 when it holds none.
  static int32_t findAnimRow(int32_t animation);
  static int32_t findAnimColumn(int32_t animation);
  void updateDoor();
  void applyDoorCollision();
  void toggleDoor();
  void updateLift();
  void enterLiftState();
  void carryLiftRiders();
  void updateWaterOrNoise();
  void measureWater();
  // The water body's surface y when the actor is in it, else -1.
  int32_t waterSurfaceAt(CActor* actor, int32_t margin);
  static int32_t findWaterSurface(CActor* actor, int32_t margin);
  void paintWater(Graphics* g, int32_t cx, int32_t cy);
  void updateMovingCover();
  void updateHazardMover();
  void enterHazardMoverState();
  void updateMovingPlatform();
  void enterType99State();
  void updatePassage();
  // A guard or the hero lying down (its class's isDead); false for any other actor.
  static bool liesDown(CActor* a);

  // ---- Cinematic tracks (CActor_tracks.cpp) ---------------------------------------
  // Every actor of ids[0..n-1] joins the current cinematic as track i.
  static void startCinematicList(IntArray* ids, int32_t n);
  // Puts the actor on key 0 of its track (the owner zone: also its camera step).
  void placeOnTrack();
  // The cinematic this actor owns starts, and the actor finishes.
  void startOwnCinematic();
  // The level's frame while a cinematic runs: the lists, with the track
  // actors of ids[0..n-1] listed whatever their activity, and the updates.
  static void updateCinematicFrame(int32_t cameraX, int32_t cameraY, IntArray* ids, int32_t n);
  // Leaves the cinematic; skip leaves as it stands, without the clean-up.
  void endCinematic(bool updateNow, bool skip);
  static void endCinematicList(IntArray* ids, int32_t n, bool skip);
  // The owner zone's place and camera timer at one of its keys, by animation.
  void placeCinematicZone();
  bool isOwnerZone() const;
  bool isTrackActor(IntArray* ids, int32_t n);
  void moveToViewCentre();
  void followTrack(ByteArray* keys, int32_t n);
  void endHeroCinematic();
  // Per-frame actions of the zones a cinematic drives.
  void updateCinematicCamera();
  void updateZoneByAnim();

  // ---- Pushable blocks (type 68) --------------------------------------------------
  // True when the block can NOT move one step: side is where the hero stands
  // from it (1 right, -1 left), dir the direction of a kicked block.
  bool cannotPushBlock(int32_t side, int32_t dir);
  // The hero stands on the block's floor band within 80 px, faces it, and
  // the block is at rest.
  bool isHeroFacingInReach();
  // The hero against a block: mode 0 (only blocks in animation 2 or 20) and
  // 1: on it or hanging at its side; mode 2 also right beside it.
  static bool isHeroAgainstBlock(CActor* block, int32_t mode);
  void updatePushBlock();
  void updateFallingBlock(int32_t sizeClass);
  // The block's entry action of state s.
  void enterBlockState(int32_t s);

  // ---- Thrown, breakable and hanging objects (CActor_thrown.cpp) ------------------
  // State -1 of an object released from a container: it rises by its timer
  // (decreased first) and rests in state 0 (stored) when the timer reaches 0.
  // False when the object is not popping up.
  bool stepPopUp();
  void enterThrowableState(int32_t s);
  // One frame of a type-57 object (the update, and the throw preview's step).
  void stepThrowable();
  // The flight of a thrown or aimed object: wall bounce, floor bounce, rest.
  void throwableFlightStep();
  // The carried object is put at the hand point (x, y) ready to be thrown;
  // false when that point lies in a wall (or nothing is carried).
  static bool placeCarriedObject(int32_t px, int32_t py);
  // Launches the carried object; false when nothing is carried.
  static bool throwCarriedObject(CHero* hero);
  void updateBreakable();
  void updateBlast();
  void enterExplosiveState(int32_t s);
  void updateExplosive();
  void enterHeavyThrowableState(int32_t s);
  void updateHeavyThrowable();
  void updateSwing();
  void updateFloorTrap();

  // ---- Pick-ups and terminals (CActor_pickups.cpp) -------------------------------
  // Taken at once after popping up (state 0, timer 0), else by the hero's box.
  bool isCollectedByHero();
  void updateCollectable();
  void updateItem9Pickup();
  void updateItem4Object();
  void enterSupplyState(int32_t s);
  void updateSupplyOrTerminal();
  void collectSupply();
  void updateTimedTerminal();
  void enterMinigameTerminalState(int32_t s);
  void updateMinigameTerminal();

  // ---- Watchers and sweeping beams (CActor_watchers.cpp) ---------------------------
  void enterWatcherState(int32_t s);
  void updateWatcher();
  void updateSweep();

  // ---- Projectiles, launcher and key prompts (CActor_projectiles.cpp) ---------------
  void enterProjectileState(int32_t s);
  void updateProjectile();
  void projectileFlightStep();
  // The flight animation for a slope (dx, dy): the current one when dy is 0.
  int32_t projectileAnimForSlope(int32_t dx, int32_t dy);
  void enterType102State(int32_t s);
  void updateLauncher();
  void approachHero();
  void updateKeyPrompt();
  // The game key that the prompt's animation shows; -1 none.
  int32_t promptKey();

  // ---- Fields, in order ------------------------------------------------------
  int32_t paintLayerOverride;  // 0 none; -L lasting layer L; +L layer L once
  uint8_t listed;              // on this frame's update list
  int32_t actorId;
  int32_t actorType;
  int32_t flags;
  int32_t spriteSlot;  // -1 none
  int32_t anim;        // negative: no animation
  int32_t prevAnim;
  int32_t queuedAnim;  // -1 none; below -1: hold the last frame
  int32_t x;
  int32_t xFixed;
  int32_t y;
  int32_t yFixed;
  IntArray* zone;     // int[4], level coordinates
  IntArray* zoneRel;  // int[4], relative to the position
  IntArray* params;   // the level record's parameters
  int32_t activity;   // 0 before init, 1 active, 3 enabled again, 4 finished
  int32_t vx;
  int32_t vy;
  int32_t ax;
  int32_t ay;
  int32_t hitPoints;
  uint8_t facingLeft;
  int32_t palette;
  int32_t mapping;  // -1 none
  uint8_t boxValid;
  IntArray* attackBox;  // int[4], relative
  uint8_t attackBoxValid;
  IntArray* snapshot;
  IntArray* work;
  uint8_t done;
  ASpriteEx* sprite;
  int32_t effectCounter;
  int32_t frameTimer;
  uint8_t animEnded;
  uint8_t tileCollision;
  int32_t state;
  int32_t variant;
  uint8_t startFacingLeft;
  int32_t homeX;
  int32_t homeY;
  int32_t stateTimer;
  int32_t cineTrack;  // -1: not in a cinematic
  int32_t cineKey;
  int32_t spriteAnim;
  int32_t spriteFrame;
  int32_t transform;  // drawing flags of this frame (0x01 mirrored)
  IntArray* boxRel;   // int[4], relative, as drawn facing right
  IntArray* box;      // int[4], level coordinates
  int32_t countdownA;
  int32_t countdownB;
  int32_t cameraTimer;
  uint8_t onLift;
  int32_t path;      // -1 none
  int32_t pathNode;  // -1 none
  int32_t targetX;
  int32_t targetY;
  int32_t pathWait;
  int32_t enemyWork;
  int32_t pathAction;     // -1 none
  int32_t pathNodeActor;  // -1 none
  uint8_t pathDone;
  uint8_t pathStarted;
  uint8_t splashPending;
  int32_t sweepAngle;
  int32_t sweepSpeed;
  int32_t textWidth;
  int32_t textHeight;
  int32_t textFrames;
};
