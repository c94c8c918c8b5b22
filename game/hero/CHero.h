#pragma once
// CHero: the player character, the one type-7 actor of a level.
//
// The hero has no state variable of its own: its animation id (anim) is its
// state. Starting an animation loads that animation's speed preset
// (onAnimationChanged), the end of an animation runs its fix-ups
// (onAnimationEnd), and every frame the updater and the input handler of the
// current animation run. The operations are split by area:
//   CHero.cpp         the model: construction, level start, checkpoint,
//                     predicates and small setters
//   CHero_update.cpp  the frame, presets, animation events and ends, the
//                     per-animation updaters, camera, scripted walk
//   CHero_paint.cpp   painting and the overlay effects
//   CHero_input.cpp   input by state
//   CHero_move.cpp    movement against the tile map, edges, walking input
//   CHero_gadgets, _aim, _climb_input, _weapons, _attack, _context, _climb,
//   _water, _hiding, _grip: the hero's other areas, one file each

#include <cstdint>

#include "game/actors/CActor.h"

class IntArray;
class ObjectArray;
class javax_microedition_lcdui_Graphics;

class CHero : public CActor {
 public:
  static constexpr uint16_t kClassId = cid::CHero;
  static constexpr int32_t kItemCount = 10;    // inventory rows, by item number
  static constexpr int32_t kItemColumns = 4;   // {count, range, unused, linked object}
  static constexpr int32_t kSnapshotUsed = 15;  // snapshot entries the hero writes
  static constexpr int32_t kStartSlots = 13;

  // ---- CActor's virtual operations the hero replaces ---------------------
  int32_t takePaintLayer() override;
  int32_t getPaintLayer() override;
  void update() override;
  void paint(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY) override;
  void init() override;
  bool onCommand(int32_t code, CActor* sender) override;
  void onHit(CActor* attacker, int32_t kind, int32_t amount) override;
  void paintOverlay(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY) override;
  void updateCinematic() override;
  void onAnimationChanged(int32_t animation) override;
  bool probeMapCollision(int32_t ignoredTile) override;
  void moveWithCollision() override;
  int32_t mirrorX(int32_t dx) override;
  int32_t saveState() override;
  int32_t restoreState() override;
  void notify(int32_t kind, int32_t a, int32_t b, int32_t senderId) override;
  // Added after CActor's operations: dying or dead.
  virtual bool isDead();

  void initFields();
  void construct();
  // The reference fields of the hero, CActor's among them (the first
  // creation of a class records them).
  void registerHeroReferenceFields();

  // ---- Statics and the model ---------------------------------------------
  // The static initialiser: weapon lowered, the camera takes its block and
  // follows the hero, and the start inventory per level slot.
  static void staticInit();
  // Weapon 7 and 99 of items 1, 5, 6, 7; the hero's first three projectiles.
  void refillInventory();
  void clearActorLinks();
  // Inventory row of an item (int[4]); null for an item outside the table.
  IntArray* itemRow(int32_t item);
  int32_t itemValue(int32_t item, int32_t column);
  void setItemValue(int32_t item, int32_t column, int32_t value);
  int32_t plane() const { return paintLayerOverride; }
  void setPlane(int32_t p) { paintLayerOverride = p; }

  bool isGroundPose();
  bool isAirbornePose();
  bool isCrouchPose();
  bool shouldDive();
  bool isInWaterOrSwimming();
  void clearPostureMode() { postureMode = 0; }
  void setPostureMode(int32_t m) { postureMode = m; }
  bool hasPostureMode() const { return postureMode > 0; }
  bool enterPostureMode();
  void stopTimedAction() { timedAction = -1; }
  void armTimedAction() { timedAction = -2; }
  void startTimedAction() { timedAction = timedAction == -2 ? 0 : 20; }
  bool isTimedActionRunning() const { return timedAction >= 0; }
  static int32_t nextWeaponInCycle(int32_t w);
  bool tryAimWeapon2();
  // setAnim, then the queued animation.
  void startAnim(int32_t a, int32_t queued);
  // Whole-pixel position into the 1/256 copies.
  void syncFixed();
  void setX(int32_t nx);
  void setY(int32_t ny);

  // ---- The frame and animation states -------------------------------------
  void updateAnimationEvents();
  bool onAnimationEnd();
  int32_t updateState();
  // The camera focus and bounds from the hero (the framework calls it with
  // the level's hero before each camera step of a restart).
  static void updateCamera(CHero* hero);
  void updateCamera();
  bool startMoveTo(int32_t tx, int32_t ty, int32_t walkAnim, int32_t arriveAnim, bool force);
  void cancelMoveTo() { moveToActive = 0; }
  void startPassageAnimation(int32_t a);
  void updatePostureModeExit();
  void placeCarriedActor();
  void updateOperateAtDistance();
  // fallStartY and airStartY together.
  void setFallStart(int32_t fy);

  // ---- Painting -------------------------------------------------------------
  int32_t firingPose();
  int32_t getDisguisePose();
  void paintHeadIndicator();
  void paintEffects(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY);
  void paintRopeLine(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY);
  void paintShotAndAim(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY);

  // ---- Input by state ---------------------------------------------------------
  void handleInput();
  void handleStandingPoses();
  void handleStandingInput();
  void handleCrouchInput();
  void handleRunningInput();
  bool handleUpKeys();
  void handleHiddenInput();
  void handleHidingSpotFromBelow();
  void handlePostureModeInput();
  void handleTimedActionInput();
  // A ladder tile under (or beside) the hero; world x of it, -1 none.
  int32_t findLadder(int32_t dy);
  bool isColumnTopUnderFeet();
  void climbOntoLadder(int32_t ladderX, int32_t anim, int32_t queued);
  bool tryDropFromPlatform();
  bool grabPointAtHands();
  // Two 120-px rays up from the top corners of the box both meet the tile;
  // the ledge target is then set.
  bool raysUpMeet(int32_t tile);

  // ---- Movement and collision ---------------------------------------------------
  bool isOnGround();
  void checkWallAhead();
  bool handleWalkOffEdge(bool automatic);
  bool stopAtEdge(int32_t stopAnim);
  bool checkDropAhead(int32_t anim);
  void dropDown(bool withStart);
  bool standOrCrouch();
  void tryMoveAlongTile(int32_t anim, int32_t next, int32_t tile);
  void tryTurnOnTile(int32_t anim, int32_t next, int32_t tile);
  void handleWalkInput(int32_t turnAnim, int32_t walkAnim, int32_t idleAnim);
  void handleCarryWalkInput();
  bool updateMoveTo();
  bool isHangingPose();
  // The tile at (x ± dx, y + dy): dx toward the facing.
  int32_t tileAhead(int32_t dx, int32_t dy);
  static bool isSolid(int32_t tile) { return (tile & 0xC0) != 0; }
  static bool isBlocking(int32_t tile) { return (tile & ~63) != 0; }

  // ---- Operations of the hero's other areas (their own files) ------------------
  // Aiming and the second view.
  void panSecondView();
  void finishAimTurn();
  // Weapons and damage.
  bool updateHealth();
  void resolveShot();
  bool useSpecialWeapon(int32_t returnAnim);
  void fire(int32_t returnAnim);
  // Gadgets and items.
  void selectWeapon(int32_t direction);
  bool useGadgetOnObject();
  void standingGadgetCycle();
  void crouchingGadgetCycle();
  void hiddenGadgetCycle();
  // Context actions.
  bool tryContextAction();
  bool tryPickUpCarriable();
  bool stepTimedAction();
  bool tryWatchPose();
  void updateWatchPose();
  void updateTimedActionEnd();
  void spawnOperateEffect(int32_t phase);
  void updateMashAction();
  void senseSurroundings();
  void handleWatchPoseInput();
  void handleOperateInput();
  void handleMashActionInput();
  void checkLeaveHidingSpot();
  // Attack sequences and struggles.
  void updateStruggle();
  bool tryContactAttack();
  void updateAttackSequence();
  void handleStruggleInput();
  void handleAttackSequenceKeys();
  // Climbing, jumping and falling.
  void updateFall();
  void updateClimbAndJump();
  bool findLedgeAbove();
  void handleClimbingInput();
  // Slopes and water.
  CActor* findSlopeActor();
  void followSlope();
  void updateAir();
  bool tryJumpOffSlope();
  // Hiding spots and passages.
  bool tryUsePassage();
  bool useHidingSpot(bool enter);
  void updateHidingState();
  void updatePassage();
  void applyAnimationInteraction(int32_t a);
  void checkConcealment();
  // Gripping, dragging and riding blocks.
  void updateGrab();
  // Gadget placing, gadget 4 and the special shot.
  void handleGadgetInput();
  void handleAimingInput();

  // ---- Climbing, jumping and falling (CHero_climb.cpp) ----------------------------
  // The ledge ahead of the hands in a jump or fall: catches it (true).
  bool tryCatchLedge();
  // Links an overlapping type-92 hanging object other than the one held.
  bool findAirGrabActor();
  // ---- Slopes and water (CHero_water.cpp) ------------------------------------------
  // The linked slope's surface has reached its bottom row at the hero (with
  // the speed: one frame ahead).
  bool isAtSlopeEnd(bool withSpeed);
  int32_t slopeBottomY();
  int32_t slopeBottomX();
  // The wide (215, false) or the narrow (218 then 216, true) swimming pose.
  bool chooseSwimPose();
  // v x W x 256 / (H x 256) for the linked slope's box; 0 without height.
  int64_t slopeTerm(int64_t v);
  // The linked slope's surface at the hero's x, in 1/256 px.
  int32_t slopeSurfaceFixed();
  // ---- Hiding spots and passages (CHero_hiding.cpp) --------------------------------
  // Aims the second view's camera at an object and starts the view (280).
  void openRemoteView(CActor* viewed);
  // Busy predicates of the context actions.
  bool isBusyWithActor();
  bool isHandlingActor();
  // ---- Asked by zones before they act on the hero ------------------------------
  bool isAttackable();

  // ---- Gadgets and items (CHero_gadgets.cpp) ------------------------------------------
  // What a finished guard or an attack sequence yields (kinds 1..4).
  void pickUpItem(int32_t kind);
  // Toggles gadget g (the touch buttons).
  void selectGadget(int32_t g);
  // Gadget 3 with the placing angle: the object of item 3 goes to the hand
  // and, when it fits there, the placing pose starts.
  void placeGadget3(int32_t angle, int32_t pose);
  // The object of item 3 at the hand; false when the hand is in a wall.
  bool placeAtHand();
  void handleItem4Pose();
  void updateSpecialShot();
  // ---- Aiming and the second view (CHero_aim.cpp) -----------------------------------------
  void adjustAimAngle(int32_t minAngle, int32_t maxAngle, int32_t preset1, int32_t preset2);
  void handleRaisedWeaponInput();
  void handleHoldInput();
  void handleAimOverGuardInput();
  void handleAimStanceInput();
  void fireAimedProjectile();
  // The held guard is hit (kind 14) and let go; the hero steps back (34).
  void releaseHeldGuard();
  // ---- Climbing, hanging and swimming input (CHero_climb_input.cpp) ----------------------
  void handleLadderInput();
  void handlePoleInput();
  void handleClimbWallInput();
  void handleBarsInput();
  void handlePipeInput();
  void handleLedgeInput();
  void handleRopeSwingInput();
  void resolveSwing();
  void swingPhysics();
  void handleHangingObjectInput();
  void handleStartPoseInput();
  void handleSwimInput();
  // Operations of other areas these call.
  bool operateGadgetObject();
  void finishHeldEnemy();

  // ---- Attack sequences and context actions (CHero_attack.cpp, CHero_context.cpp) ----
  // Loads the sequence table and keys of a kind and starts its first pair.
  void startAttackSequence(CActor* guard, int32_t kind);
  bool isHoldingActor();
  // ---- Gripping, dragging and riding blocks (CHero_grip.cpp) ---------------------
  // Left and right while gripping (animations 29 and 26): the drag starts.
  void handleDragInput();

  // ---- Fields (after CActor's, in this order) ----------------------------------
  CActor* slopeActor;
  CActor* interactTarget;
  CActor* passageObject;
  CActor* grabbedBody;
  CActor* sequenceEnemy;
  CActor* gadgetObject;
  CActor* airGrabActor;
  CActor* boundingObject;
  CActor* carriedActor;
  CActor* shotProjectile;
  CActor* shotProjectile2;
  CActor* mashObject;
  CActor* actionEnabler;
  CActor* switchObject;
  int32_t walkFrames;
  int32_t idleFrames;
  int32_t ledgeX;
  int32_t ledgeY;
  int32_t jumpStartX;
  int32_t fallStartY;
  int32_t airStartY;
  int32_t aimAngle;
  int32_t aimSpeed;
  int32_t grabState;
  int32_t paintOffsetX;
  int32_t paintOffsetY;
  int32_t grabCounter;
  ObjectArray* inventory;       // int[10][4]
  ObjectArray* inventorySaved;  // int[10][4], the inventory at the last checkpoint
  int32_t weapon;
  int32_t previousWeapon;
  int32_t gadget;
  int32_t gadgetContext;
  int32_t fireCooldown;
  int32_t shotTarget;
  int32_t shotFromX;
  int32_t shotFromY;
  int32_t shotToX;
  int32_t shotToY;
  int32_t air;
  uint8_t inWater;
  uint8_t knockedOff;
  int32_t damageTrail;
  int32_t timedAction;
  int32_t postureMode;
  int32_t struggleMeter;
  uint8_t hitFromLeft;
  int32_t effectFlags;
  int32_t spotUseCount;
  IntArray* muzzleRect;  // int[4]
  uint8_t moveToActive;
  int32_t moveToX;
  int32_t moveToY;
  int32_t moveToWalkAnim;
  int32_t moveToArriveAnim;
  uint8_t disguised;
  int32_t swingAmplitude;
  int32_t swingDirection;
  uint8_t swingLatched;
  uint8_t noLadderCatch;
  IntArray* sequenceKeys;       // int[5]
  IntArray* sequenceKeyTimers;  // int[5]
  int32_t sequenceSteps;
  int32_t sequenceStep;
  uint8_t sequenceRunning;
  IntArray* sequenceTable;  // int[20]
  int32_t sequenceResult;
  int32_t sequenceVariant;
  int32_t promptFrame;
  int32_t promptX;
  int32_t promptY;
};
