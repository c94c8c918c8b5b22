#pragma once
// CEnemy: the guards (actors of type 9). A guard is a CActor with an alert
// mode, a target, a kind (its first level parameter) and its own overrides
// of the actor's virtual operations. The operations are split by area:
//   CEnemy.cpp             the model: set-up, reset, the frame, checkpoint
//                          snapshot, kinds and the shared speech bubble
//   CEnemy_perception.cpp  sight, hearing and finding bodies
//   CEnemy_states.cpp      state entries, the per-frame AI, the unaware and
//                          suspicious behaviours, giving up, the alarm
//   CEnemy_combat.cpp      hits, grabs, the body, animations, overlays
//   CEnemy_pursuit.cpp     the alerted and held guard: chase, stand-off, shots

#include "game/actors/CActor.h"

class CEnemy : public CActor {
 public:
  static constexpr uint16_t kClassId = cid::CEnemy;

  // Alert modes.
  static constexpr int32_t kUnaware = 0;
  static constexpr int32_t kSuspicious = 1;
  static constexpr int32_t kAlerted = 2;
  static constexpr int32_t kHeld = 3;

  // Kinds (level parameter 0). Kinds 5 to 8 stand at a fixed post.
  static constexpr int32_t kKindSentry = 0;      // long sight, fast
  static constexpr int32_t kKindMarksman = 1;    // aims before its first shot
  static constexpr int32_t kKindPosed = 2;       // stands in the level's pose
  static constexpr int32_t kKindWaiting = 3;     // waits for the hero, then runs at him
  static constexpr int32_t kKindWorker = 4;      // sees only what the hero works on
  static constexpr int32_t kKindPost = 5;        // fixed posts: 5..8
  static constexpr int32_t kKindPostBack = 6;
  static constexpr int32_t kKindPostHigh = 7;    // drawn 40 px higher
  static constexpr int32_t kKindPostLow = 8;     // drawn 40 px lower
  static constexpr int32_t kKindTriggered = 9;   // waits on screen until triggered

  // States (what the guard is doing; the pair with the alert mode is its behaviour).
  static constexpr int32_t kStatePatrol = 0;
  static constexpr int32_t kStateIdle = 11;
  static constexpr int32_t kStateStartled = 40;
  static constexpr int32_t kStateNeutralised = 70;
  static constexpr int32_t kStateInvestigate = 80;
  static constexpr int32_t kStateGoToBody = 83;
  static constexpr int32_t kStateLookAround = 84;
  static constexpr int32_t kStateWalkBack = 86;
  static constexpr int32_t kStateAttack = 90;
  static constexpr int32_t kStateSearch = 100;
  static constexpr int32_t kStateStare = 220;
  static constexpr int32_t kStateFollowX = 230;
  static constexpr int32_t kStateWoken = 240;
  static constexpr int32_t kStateRevive = 241;
  static constexpr int32_t kStateGrabbed = 250;
  static constexpr int32_t kStatePose = 251;
  static constexpr int32_t kStateWaitForHero = 252;
  static constexpr int32_t kStateRunAtHero = 253;
  static constexpr int32_t kStateStepBack = 254;
  static constexpr int32_t kStateGetUp = 256;
  static constexpr int32_t kStateGetUpAlarm = 257;
  static constexpr int32_t kStateWatch = 258;
  static constexpr int32_t kStateWaitTrigger = 259;
  static constexpr int32_t kStateStartWalkBack = 260;
  static constexpr int32_t kStateHeroDead = 261;
  static constexpr int32_t kStateHeld1 = 262;
  static constexpr int32_t kStateHeld2 = 263;
  static constexpr int32_t kStateHeldEnd = 264;

  // ---- CActor's virtual operations the guard replaces, in table order -------
  void update() override;
  void paint(Graphics* g, int32_t cx, int32_t cy) override;
  void init() override;
  void trigger(int32_t code, CActor* sender) override;
  void onGrabbed(CActor* grabber, int32_t animation) override;
  void onReleased(CActor* releaser, int32_t animation) override;
  void onHit(CActor* attacker, int32_t kind, int32_t amount) override;
  void setState(int32_t newState) override;
  void paintOverlay(Graphics* g, int32_t cx, int32_t cy) override;
  bool isInteractive() override;
  void startCinematic(int32_t track) override;
  void setAnim(int32_t animation) override;
  bool canAct() override;
  void moveWithCollision() override;
  int32_t saveState() override;
  int32_t restoreState() override;
  void startPathAction() override;
  void notify(int32_t kind, int32_t px, int32_t py, int32_t senderId) override;
  void updateSight() override;
  bool canSee(CActor* other) override;
  // Added after CActor's operations: the guard lies down.
  virtual bool isDead();

  void initFields();
  void construct();

  // The static initialiser, done in place at start-up: the speech bubble is
  // empty (priority -1, text -1, no frames, speaker -1).
  static void staticInit();

  // ---- Model and set-up (CEnemy.cpp) ------------------------------------------
  // The level start and restart set-up of a guard.
  void resetEnemy();
  int32_t kind() { return param(0); }
  // Kinds 5 to 8.
  bool hasFixedPost();
  // A guard that does not chase: kind 4 once not unaware, or a fixed post
  // while alerted.
  bool holdsPosition();
  // The guard's paint layer and the hero's paint plane put them on one plane.
  bool isOnHeroPlane();
  // Sets the alert mode; a change to suspicious or alerted clears the
  // bubble when this guard owns it.
  void setAlertMode(int32_t mode);
  // The shared speech bubble: asked for at (bx, by), shown every frame by
  // its speaker while it can act, cleared by its speaker.
  void showBubble(int32_t text, int32_t frames, int32_t priority, int32_t bx, int32_t by);
  void updateBubble(int32_t bx, int32_t by);
  void clearBubble();

  // ---- Perception (CEnemy_perception.cpp) ---------------------------------------
  bool canSeeBody(CEnemy* body);
  // The first guard body of the update list this guard notices; null when none.
  CEnemy* findVisibleBody();

  // ---- Behaviour states (CEnemy_states.cpp) ---------------------------------------
  void updateAI();
  void updateUnaware();
  void updateSuspicious(CEnemy* body);
  void returnToPatrol(bool comment);
  void raiseAlert();
  // Parts of the handlers: held by the hero (state 250), walking to a body
  // (83), watching a conspicuous hero (258).
  void updateGrabbed();
  void updateGoToBody(CEnemy* body);
  void updateWatch();

  // ---- Combat, the body and painting (CEnemy_combat.cpp) ------------------------
  void updateBody();

  // ---- Attack and pursuit (CEnemy_pursuit.cpp) ------------------------------------
  void updateAlerted();
  void updateHeld();
  bool closeInToShoot(int32_t reach);
  int32_t aimAnim(bool shooting);
  int32_t shotStandOff();
  bool isBlockedAhead(bool respectPost);
  bool isBlockedBehind();
  bool backAway(int32_t tx, int32_t ty, int32_t range);
  void returnToView();

  // ---- Parts of the combat (CEnemy_combat.cpp) -----------------------------------
  // The side effects of a hit of that kind on a guard it damaged.
  void applyHitReaction(CActor* attacker, int32_t kind);
  // Hit kind 14 on a downed guard: thrown ahead to the first free tile.
  void thrownAgainstWall();
  // One frame of a falling body and its landing.
  void fall();
  // ---- Parts of the pursuit (CEnemy_pursuit.cpp) ----------------------------------
  // States 90 (attack) and 100 (aim and search) of the alerted guard.
  void updateAttack();
  void updateSearch();
  // What the guard's shot carries against the hero as he stands.
  int32_t shotAmount(CHero* hero);
  // The attack state's shot; false when the guard does no more this frame.
  bool shootAt(CHero* hero, int32_t shootAnim, int32_t amount);

  // ---- Fields, in order, after CActor's ------------------------------------
  int32_t alertMode;   // 0 unaware, 1 suspicious, 2 alerted, 3 held by the hero
  CActor* target;      // the actor the guard is after, else null
  int32_t lit;         // stood in a light zone during the hero's timed action
  int32_t fireRange;   // px within which the guard stops and shoots
  int32_t searchJitter;
  int32_t shotDamage;
  int32_t speed;       // running speed, 1/256 px a frame
  uint8_t counted;     // its neutralisation is counted in the statistics
  CActor* restingOn;   // the block a fallen body lies on, else null
  // The paint-layer override kept while a body lying over a platform tile is
  // drawn in front (layer 70); only guards use it, so it lives here.
  int32_t savedPaintLayer;
};
