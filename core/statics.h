#pragma once
// The statics block: every static field of every class, class by class in
// a fixed order, followed by the collector's table of reference statics and
// the constant pool.
//
// Each class with static fields has a structure of its own here, named after
// the class, so class code writes `getStaticClass()->java_lang_Boolean.TRUE`
// for the static field java_lang_Boolean.TRUE. A reference-typed static is a
// StaticRef: constructing the block enters the address of every StaticRef
// into the root table in declaration order, which is block order, so the
// table is never kept by hand.

#include <atomic>
#include <cstdint>

#include "core/class_ids.h"
#include "core/object.h"

class Object;
class ObjectArray;
class java_io_PrintStream;
class java_util_Hashtable;
class java_lang_Runtime;
class java_lang_Boolean;
class javax_microedition_io_File;
class ByteArray;
class IntArray;
class java_util_TimeZone;
class java_util_Calendar;
class javax_microedition_midlet_MIDlet;
class javax_microedition_lcdui_Displayable;
class javax_microedition_lcdui_Font;
class String;
class ShortArray;
class CActor;
class CHero;
class CTouch;
class CGame;
class VantoNFD;
class String;
class java_util_Random;
class javax_microedition_midlet_MIDlet;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class java_io_InputStream;
class ASpriteEx;
class StringBuffer;
class Long64Array;
class java_lang_Thread;
class PlayerSound;
class javax_microedition_rms_RecordStore;

constexpr int32_t kGcRootCount = 313;

// A reference-typed static field.
template <class T>
class StaticRef {
 public:
  StaticRef();
  StaticRef(const StaticRef&) = delete;
  StaticRef& operator=(const StaticRef&) = delete;

  T* get() const { return m_value; }
  operator T*() const { return m_value; }
  T* operator->() const { return m_value; }
  StaticRef& operator=(T* value) {
    m_value = value;
    return *this;
  }
  // The field as the collector sees it.
  Object** slot() { return reinterpret_cast<Object**>(&m_value); }

 private:
  T* m_value;
};

// Called by every StaticRef as the block is constructed.
void noteStaticRef(Object** slot);

template <class T>
StaticRef<T>::StaticRef() : m_value(nullptr) {
  noteStaticRef(slot());
}

// The addresses of the reference-typed static fields, in block order.
struct GcRootTable {
  Object** entries[kGcRootCount];
  int32_t count;

  // Enters the address of one reference static; false when the table is full.
  bool add(Object** field);
};

// ---- Static fields, one structure per class, in block order ---------------

// The sound module: sounds, channels and their command rings. The arrays
// are made by PlayerSound::init; the per-channel ones have channelCount
// entries, the per-sound ones soundCount.
struct PlayerSound_Statics {
  StaticRef<ObjectArray> packData;      // Object[31]: each sound's bytes as read from the sound pack
  StaticRef<ObjectArray> soundData;     // byte[] of each loaded sound, null when not loaded
  StaticRef<IntArray> soundKind;        // 1 short (sounds 0..11), 2 long (12..30)
  StaticRef<ObjectArray> soundPlayer;   // the Player made at load, per sound
  StaticRef<ObjectArray> channelPlayer;
  StaticRef<IntArray> channelSound;     // last prepared or started
  StaticRef<IntArray> channelQueuedSound;
  StaticRef<IntArray> channelPriority;  // a smaller value is more urgent
  StaticRef<IntArray> channelState;     // 0 released, 1 prepared or stopped, 2 playing, 3 paused
  StaticRef<IntArray> channelVolume;
  StaticRef<IntArray> channelLoops;
  StaticRef<Long64Array> channelStartTime;  // timed playback only
  StaticRef<IntArray> loopLength;           // timed playback only, ms per sound
  StaticRef<IntArray> commandQueue;  // per channel a ring of 7 entries of 5 ints
  StaticRef<IntArray> queueHead;
  StaticRef<IntArray> queueCount;
  StaticRef<java_lang_Thread> soundThread;
  StaticRef<PlayerSound> runner;
  StaticRef<ByteArray> formatTags;  // 'R' WAVE, 'M' MIDI, 'O' Ogg
  StaticRef<Object> unused;         // never set: nothing reads it
  int32_t channelCount;  // 1 or 2
  int32_t masterVolume;  // 100
  int32_t soundCount;    // 31
  bool initialised;
  int32_t shortKind;  // 1
  int32_t longKind;   // 2
};

// The promotion screen (every field of the module is static). 59 reference
// statics: the named ones and the spare slots after them.
struct Pravo_Statics {
  // Host.
  StaticRef<javax_microedition_midlet_MIDlet> midlet;
  StaticRef<CGame> canvas;
  StaticRef<Object> commandTarget;
  StaticRef<Object> selectCommand;
  StaticRef<Object> backCommand;
  StaticRef<Object> listener;  // the Pravo object of command mode
  // Catalogue.
  StaticRef<String> versionText;
  StaticRef<ObjectArray> languageCodes;  // String[]
  StaticRef<ObjectArray> listKeys[3];    // String[] each
  StaticRef<Object> hasExtraPage;        // boolean[1]
  StaticRef<ObjectArray> pageLinks;      // String[totalPages]
  StaticRef<IntArray> pageKinds;
  StaticRef<Object> pageAvailable;  // boolean[totalPages]
  StaticRef<String> linkTemplate;
  StaticRef<String> mainLink;
  StaticRef<String> extraText;
  StaticRef<ObjectArray> listLinks[2];  // String per offered row
  StaticRef<IntArray> listItemIndex[2];  // key index per offered row
  StaticRef<IntArray> listTextIndex[2];  // text index per key
  StaticRef<IntArray> listRowCounts;     // int[2]
  // Texts and font.
  StaticRef<ObjectArray> texts;  // String[] of the current language
  StaticRef<ShortArray> textEnds;
  StaticRef<ByteArray> glyphTable;
  StaticRef<ObjectArray> fontImages;  // Image[3]
  StaticRef<IntArray> lineWidths;     // int[10]
  StaticRef<ShortArray> lineTable;    // short[50]
  // Images.
  StaticRef<ObjectArray> images;      // Image[14]
  StaticRef<ObjectArray> pageImages;  // Image[totalPages]
  StaticRef<ObjectArray> listIcons[3];
  StaticRef<javax_microedition_lcdui_Image> kind5Image;
  StaticRef<javax_microedition_lcdui_Image> kind8Overlay;
  // Data file and run.
  StaticRef<IntArray> offsetTable;
  StaticRef<String> loadingMessage;
  StaticRef<String> pendingLink;
  StaticRef<String> directLink;
  StaticRef<Object> spare[17];  // never set

  // Layout.
  int32_t screenWidth, screenHeight, centreX, centreY, topRow, middleRow, bottomRow;
  int32_t softKeyMarginLeft, softKeyMarginRight, buttonColour;
  uint8_t commandMode;
  // Catalogue.
  int32_t linkPageCount, totalPages, availablePageCount, linkSequence;
  int32_t kind5Page, list0Page, list1Page, kind8Page, kind9Page;
  int32_t extraPageStep, dropIndexStep;
  uint8_t languageMode;
  // Text index layout.
  int32_t textBase, listFirstText[2], listLastText[2];
  // Texts and font.
  int32_t language;
  int32_t largeGlyphs, metricX, metricY, metricWidth, metricHeight;
  int32_t lineHeight, letterSpacing, fontColour;
  int32_t textWidth, textHeight;
  uint8_t measureOnly;
  // Data file.
  int32_t offsetCount, readCursor;
  // Run.
  uint8_t active;
  uint8_t enabled;  // the promotion module is switched on
  int32_t state;    // 0 loading, 1 browsing, 4 exit, 5 paused, 6 link chosen, 7 direct link
  int32_t action;
  int32_t currentPage;
  int32_t stateBeforePause;
  int32_t loadStep, loadStepCount;
  uint8_t directLinkMode, directLinkFound;
  // Input.
  uint8_t keepAction;
  int32_t pressedAction;
  uint8_t leftArrowFlash, rightArrowFlash;
  // The page entered.
  int32_t titleTextIndex;
  uint8_t isListPage, buttonShown;
  int32_t currentList, rowCount, firstRow, selectedRow, buttonTextIndex;
  // Written by the painting, read by the hit test.
  int32_t buttonX, buttonY, buttonWidth, buttonHeight;
  int32_t itemX, itemY, itemWidth, itemHeight;
  int32_t listX, listWidth, listTop, rowHeight, visibleRows, upArrowY, downArrowY;
  int32_t arrowFlashFrames;
};

// The engine's sound-channel class (nothing in the game uses it): a sound
// manager like PlayerSound's, never initialised.
struct VtLibPlayer_Statics {
  StaticRef<ObjectArray> soundData;  // byte[] per sound
  StaticRef<IntArray> soundType;     // per sound, the string-table index of its content type
  StaticRef<ObjectArray> channelPlayer;
  StaticRef<IntArray> channelSound;  // -1 none
  StaticRef<IntArray> channelPriority;
  StaticRef<IntArray> channelState;  // 0 released, 1 prepared or stopped, 2 playing, 3 paused
  StaticRef<IntArray> channelVolume;
  StaticRef<IntArray> channelLoops;
  StaticRef<ObjectArray> soundPlayer;  // Players kept for reuse, per sound
  StaticRef<java_lang_Thread> soundThread;
  StaticRef<IntArray> commandQueue;  // per channel a ring of 7 entries of 5 ints
  StaticRef<IntArray> queueHead;
  StaticRef<IntArray> queueCount;
  StaticRef<IntArray> scratchCommand;  // int[6]: the entry taken off a ring and the count before
  StaticRef<Object> unused[3];         // never set: nothing reads them
  int32_t defaultIndex;  // -1, read by the constructor
  int32_t channelCount;  // 2
  int32_t masterVolume;
  bool initialised;
  bool updating;            // a turn of the rings is running
  int32_t unusedInts[7];    // 40, 0, 0, 4, -1, -1, 0: read by nothing
};

// Engine configuration: compiled-in constants (no reference statics).
struct VtLibConfiguration_Statics {
  int32_t screenWidth;
  int32_t screenHeight;
  int32_t framesPerSecond;
  int32_t keyLeftSoft;
  int32_t keyRightSoft;
  int32_t keyFire;
  int32_t keyUp;
  int32_t keyDown;
  int32_t keyLeft;
  int32_t keyRight;
  int32_t textPackCount;
  int32_t textIdShift;
  int32_t soundEnabled;
  int8_t soundThreadEnabled;
  int8_t soundPrefetchAtLoad;
  int8_t soundReleaseOnStop;
  int8_t soundRewindOnStart;
  int8_t soundTimedPlayback;
  int8_t soundPlayersAtLoad;
  int8_t soundRealizeAtLoad;
  int8_t soundSingleChannel;
  int8_t soundLongPlayersAtLoad;
  int32_t unusedInts[8];      // 0, 1000, 0, 12, 11, 2, 28800, 300
  int8_t unusedBytes[8];      // 1, 1, 1, 1, 1, 1, 1, 0
  int8_t featureSwitches[16];  // read by nothing
};

// Per-level tables.
struct DLevel_Statics {
  StaticRef<IntArray> colorTable;        // int[11], read by nothing
  StaticRef<IntArray> backgroundColors;  // int[9]
  StaticRef<IntArray> levelFlag;         // int[9]
  StaticRef<IntArray> levelMusic;        // int[10]
  StaticRef<IntArray> alarmMusic;        // int[10]
  StaticRef<IntArray> collectionMax;     // int[9]
};

// The touch layer: its singleton, the canvas that receives its key events,
// the 14 key zones and the stick's sector keys; the stick's state and what
// the in-game regions were built for.
struct CTouch_Statics {
  StaticRef<CTouch> instance;
  StaticRef<CGame> canvas;
  StaticRef<ObjectArray> keyZones;  // 14 x int[7]: x, y, w, h, key code, state, mode
  StaticRef<IntArray> stickKeys;    // int[12]: key code per 30-degree sector, clockwise from the right
  uint8_t stickOn;
  int32_t stickKey;      // key code of the sector under the point this frame; -1 none
  int32_t stickHeldKey;  // key code the stick holds down; -1 none
  int32_t stickTapMode;  // 1: a touch sends one press and release; -1 not set yet
  int32_t dialogBoxSide;  // conversation box side the in-game regions were built for (1)
  int32_t minigameSeen;   // minigame kind the in-game regions were built for (0)
};

struct CDebug_Statics {
  int64_t lastTick;  // tick of the last FPS measurement
};

// The level objects, shared by every object of a level.
struct CActor_Statics {
  int32_t recordCount;
  int32_t actorCount;
  int32_t recordLength;  // shorts per level-object record: 9
  StaticRef<ObjectArray> actors;
  StaticRef<ObjectArray> actorRecords;  // short[count][9]
  StaticRef<ObjectArray> updateList;
  int32_t updateCount;
  StaticRef<ObjectArray> interactiveList;
  int32_t interactiveCount;
  StaticRef<ObjectArray> layerList100;
  StaticRef<ObjectArray> layerList90;
  StaticRef<ObjectArray> layerList70;
  StaticRef<ObjectArray> layerList50;
  StaticRef<ObjectArray> layerList30;
  StaticRef<ObjectArray> layerList10;
  int32_t layerCount100;
  int32_t layerCount90;
  int32_t layerCount70;
  int32_t layerCount50;
  int32_t layerCount30;
  int32_t layerCount10;
  StaticRef<ByteArray> typeTable1;  // read and kept, used by nothing
  StaticRef<ByteArray> typeLayer;
  StaticRef<ByteArray> typeFlags;
  int32_t typeCount;
  StaticRef<CHero> hero;
  int32_t lastCheckpointId;  // actor id of the last checkpoint zone reached; -1 none
  StaticRef<IntArray> tempRect;
  StaticRef<ObjectArray> noisePhases;  // int[2][3]
  StaticRef<ObjectArray> doorPhases;   // int[4][3]
  int32_t hitX;
  int32_t hitY;
  int32_t hitActorId;
  StaticRef<IntArray> liftRiders;  // int[10]
  int32_t liftRiderCount;
  StaticRef<IntArray> sweepTable;  // int[8]
};

struct CHero_Statics {
  uint8_t weaponDrawn;      // the hero holds his weapon ready
  uint8_t cameraSnap;       // the camera jumps to the hero's area
  uint8_t cameraRegionsOn;  // the hero steers the camera
  StaticRef<ObjectArray> startInventory;  // byte[13][]: (item, count) pairs per level slot
  StaticRef<IntArray> projectileIds;      // int[3]
};

// The one speech bubble of the guards.
struct CEnemy_Statics {
  int32_t bubblePriority;
  int32_t bubbleText;
  int32_t bubbleFrames;
  int32_t bubbleSpeaker;
};

// The sprite engine: the decode buffer shared by all sprites, the alpha
// override of cache building, and the font state of sprite text.
struct ASpriteEx_Statics {
  StaticRef<IntArray> decodeBuffer;  // int[16384], made by the first decode
  int32_t alpha;                     // -1: no override
  int32_t textWidth;                 // widest line of the last measured text
  int32_t textHeight;                // height of the last measured text
  int32_t textStart;                 // -1: from 0
  int32_t textEnd;                   // -1: to the text's length
  StaticRef<ObjectArray> charMapBuckets;  // int[] pairs {character, frame} per bucket
  int32_t charMapSize;                    // buckets
};

// The older sprite class: tables of a PNG writer that nothing reads.
struct ASprite_Statics {
  StaticRef<ByteArray> pngSignature;  // 0x89 'P' 'N' 'G' 13 10 26 10
  StaticRef<ByteArray> chunkIHDR;
  StaticRef<ByteArray> chunkPLTE;
  StaticRef<ByteArray> chunktRNS;
  StaticRef<ByteArray> chunkIDAT;
  StaticRef<ByteArray> chunkIEND;
  StaticRef<ByteArray> ihdrTailTrueColour;  // {8, 6, 0, 0, 0}
  StaticRef<ByteArray> ihdrTailIndexed;     // {8, 3, 0, 0, 0}
  StaticRef<ByteArray> iendChunk;           // the whole 12-byte chunk with its CRC
  StaticRef<ByteArray> zlibStoredStart;     // 0x78 0x9C 0x01
  StaticRef<IntArray> crcTable;             // int[256], left empty
  StaticRef<IntArray> transformTables[4];   // int[8] each
  StaticRef<IntArray> scratch;              // int[4]
  StaticRef<Object> unused[5];              // never set: nothing reads them
  int32_t valuesMinusOne[4];                // -1
  int32_t valueZero;                        // 0
  int32_t valueOne;                         // 1
};

// The MIDlet class.
struct VantoNFD_Statics {
  StaticRef<VantoNFD> instance;  // the MIDlet object, set by its constructor
  StaticRef<CGame> game;         // the one game object, set by the first startApp
};

// ---- Groups of CGame's statics (members of CGame_Statics) -----------------

// The frame loop and the state machine. The fields that the first thread
// (focus changes, a repaint from showNotify) and the game thread both write
// are atomics.
struct CGame_FrameStatics {
  StaticRef<CGame> instance;  // the game object (VantoNFD.game)
  StaticRef<CGame> self;      // the game object, set by its constructor
  StaticRef<javax_microedition_midlet_MIDlet> midlet;
  StaticRef<javax_microedition_lcdui_Display> display;
  std::atomic<int32_t> threadState;  // -1 not running or stop requested, 0 running
  std::atomic<bool> paused;          // frames are skipped while set
  std::atomic<bool> inPaint;         // a frame is in progress (true until run starts)
  std::atomic<bool> frameBusy;       // paintFrame is running on some thread
  int32_t framePeriod;               // 66 ms
  int32_t frameTime;                 // the last frame's duration, 0..1000 ms
  std::atomic<int64_t> lastFrameTick;
  std::atomic<int64_t> frameStartTick;
  int64_t lastPaintTick;  // stall detection
  int32_t frameCount;
  int32_t gameState;     // 0..13
  int32_t gameSubState;  // in-game sub-state; 1 = play
  std::atomic<bool> stateChanged;
  StaticRef<javax_microedition_lcdui_Graphics> paintGraphics;
  StaticRef<javax_microedition_lcdui_Graphics> frameGraphics;
  bool portrait;
  StaticRef<javax_microedition_lcdui_Image> backBuffer;  // the 800x480 view
  StaticRef<javax_microedition_lcdui_Graphics> screenGraphics;
  int64_t playTime;  // ms, at most 5,999,000
  int32_t screenWidth;
  int32_t screenHeight;
  StaticRef<java_util_Random> secondRandom;
  StaticRef<java_util_Random> random;
  bool defaultMappings;
  bool soundOptionsUnsaved;
  StaticRef<CTouch> touch;
  bool pauseMenuAllowed;
  // Focus changes: recorded by the first thread (a loss that paused the
  // running game, a gain that found it paused) and applied to the game's
  // state by the thread that holds the frame slot (frameBusy), in order.
  // One word holds the record: the losses counted in its low half, the
  // gains in its high half, each change one atomic step, so a single load
  // sees every change recorded before it and none after.
  std::atomic<uint64_t> focusEvents;
  std::atomic<uint64_t> focusEventsApplied;  // written only by the frame slot's holder
  bool focusLossApplied;                     // the music is stopped for a loss; no gain since
  int32_t debugMask;  // 0: every debug feature off
  StaticRef<ObjectArray> profilerNames;  // String[15]
  StaticRef<IntArray> profilerValues;    // int[15]
  int32_t profilerCount;
};

// Key input: the event masks written by the key events (first thread, and
// the touch update on the game thread), the per-frame masks written by the
// latch, and the state of the repeat and double-press tests.
struct CGame_KeyStatics {
  std::atomic<uint32_t> keyEventsHeld;
  std::atomic<uint32_t> keyEventsPressed;
  std::atomic<uint32_t> keyEventsReleased;
  std::atomic<uint32_t> keysPressed;
  std::atomic<uint32_t> keysReleased;
  std::atomic<uint32_t> keysHeld;
  int32_t inputLockTime;  // ms; 0x7FFFFFFF locks until cleared
  int32_t keyRepeatFrame;
  int32_t doublePressKey;
  int64_t doublePressTime;
  StaticRef<java_util_Hashtable> keyMapKeypad;  // key code -> game key
  StaticRef<java_util_Hashtable> keyMapNavigation;
};

// Fixed tables and numbers of the game (set by CGame's static initialiser),
// grouped by the area that reads them.
struct CGame_TableStatics {
  // Maths.
  StaticRef<IntArray> distanceTable;     // int[91]: 65536 x sqrt(1 + r^2), r = 1.0 .. 10.0
  StaticRef<IntArray> distanceTableFar;  // int[11]
  StaticRef<IntArray> sinTable;          // int[91], filled at boot
  StaticRef<IntArray> tanTable;          // int[90], filled at boot
  int32_t fixedOne;                      // 4096
  int32_t angleFullTurn;                 // 2048
  int32_t angleFullTurn2;                // 2048
  int32_t angleQuarter;                  // 512
  int32_t angleHalf;                     // 1024
  int32_t angleThreeQuarters;            // 1536
  int32_t angleFull;                     // 2048
  int32_t fixedPi;                       // 12867
  int32_t fixedE;                        // 11134
  int32_t mathConstantA;                 // 234701
  int32_t mathConstantB;                 // 23302
  StaticRef<ObjectArray> matrix2x2;      // int[2][2]
  // Sprite slots and loading.
  StaticRef<IntArray> keptSprites;
  StaticRef<IntArray> bootSprites;
  StaticRef<IntArray> titleSprites;
  StaticRef<IntArray> levelKeepSprites;
  StaticRef<IntArray> levelSpriteList;  // int[100]
  int32_t briefingScroll;
  // Texts: sixteen names from the constant pool.
  StaticRef<String> textNames[16];
  // Saved progress.
  StaticRef<ByteArray> saveData;         // byte[210]
  StaticRef<ObjectArray> stats;          // 11 x int[2] {total, current}
  StaticRef<ShortArray> rankThresholds;  // short[195]
  StaticRef<IntArray> alarmAllowance;    // int[13]
  // Camera and map.
  StaticRef<IntArray> viewRect;  // int[4]
  int32_t focusX;                // 400
  int32_t focusY;                // 210
  StaticRef<ObjectArray> mapPassLayers;   // {{0}, {0, 1, 2}, {3}}
  StaticRef<ObjectArray> tileSprites;     // per level the sprite slots of the 5 map layers
  StaticRef<IntArray> secondViewColors;   // int[4]
  // Drawing.
  StaticRef<IntArray> rgbTile;          // 4096 pixels for translucent fills
  StaticRef<IntArray> collisionColors;  // 16 debug colours
  // Screens.
  StaticRef<ObjectArray> elements;  // int[elementSlots][elementSize]
  int32_t elementSlots;          // 40
  int32_t elementSize;           // 9
  int32_t elementActiveIndex;    // 7
  int32_t elementPassIndex;      // 8
  StaticRef<IntArray> menuStack;  // int[20]
  int32_t layoutWidth;            // 480
  int32_t layoutValueA;           // 228608
  int32_t layoutValueB;           // 55552
  int32_t unsetValueA;            // -9999
  int32_t unsetValueB;            // -9999
  int32_t noneValueA;             // -1
  int32_t noneValueB;             // -1
  StaticRef<IntArray> pulse;          // int[16]
  StaticRef<IntArray> boxMetrics;     // {8, 8, 20, 20, 108, 2, 186, 20}
  StaticRef<IntArray> levelColorsA;   // int[13], opaque
  StaticRef<IntArray> levelColorsB;   // int[13], opaque
  StaticRef<IntArray> levelColorsTranslucent;  // int[13]
  StaticRef<IntArray> resultWeights;  // int[11]
  StaticRef<IntArray> collectionCaps;  // DLevel.collectionMax
  StaticRef<IntArray> resultScratch;   // int[5]
  int32_t smallValue;                  // 6
  int32_t largeValue;                  // 40
};

// What the frame loop reads and writes of the game screens, the loading,
// the sound requests and the level view (their areas own the rest).
struct CGame_ScreenStatics {
  // Menus.
  int32_t currentMenu;  // -1 none
  int32_t menuSelectedRow;  // the selected item's place among the shown rows
  int32_t menuTop;          // first row shown (page start, first line, first level)
  int32_t menuTransition;   // confirm transition: 0 idle, 1..5 running
  int32_t menuScroll;       // scrolling-text position; 1 after a list is built
  int32_t titleFade;         // the veil over the title (and over menu 8)
  // In game.
  int32_t cinematicTrack;  // -1 none
  int32_t cinematicFrame;  // -1 none
  bool cinematicHoldsHero;
  bool conversationActive;
  bool heroWalkActive;
  int32_t hintPopupTimer;  // above 0 while a hint shows
  int32_t hintTimer;
  int32_t hintTimerB;
  bool alarmOn;
  // Loading.
  int32_t loadKind;       // 0 boot, 1 title, 2 level
  int32_t loadNextState;  // -1 none
  int32_t loadStepIndex;
  int32_t loadStepCount;
  bool loadDone;
  bool loadWithSplash;
  int32_t loadProgress;
  int32_t soundLoadStep;
  int32_t unloadStep;
  int64_t splashStartTick;
  int32_t splashFrame;
  StaticRef<javax_microedition_lcdui_Image> splashImage;
  StaticRef<javax_microedition_lcdui_Image> titleImage;
  StaticRef<ObjectArray> sprites;  // one ASpriteEx per slot
  // Sound requests.
  bool soundOn;
  bool musicOn;
  int32_t currentMusic;  // -1 none
  int32_t pendingMusic;
  int32_t musicRepeats;
  int32_t musicBeforeHide;
  bool musicStopFirst;     // the next music switch stops the current music first
  bool musicSwitchNow;     // switch without waiting for the current music to end
  bool alternateHitSound;  // toggled by each playAlternateSound
  // The level view's render modes.
  int32_t renderMode;
  int32_t previousRenderMode;
  bool secondViewReady;
  int32_t secondViewState;
  int32_t scanlineBurst;
  StaticRef<javax_microedition_lcdui_Graphics> secondViewGraphics;
  StaticRef<javax_microedition_lcdui_Image> secondViewImage;
  StaticRef<IntArray> secondViewPixels;
};

struct javax_microedition_midlet_MIDlet_Statics {
  StaticRef<javax_microedition_midlet_MIDlet> midlet;  // the running MIDlet
};

struct javax_microedition_lcdui_Font_Statics {
  StaticRef<javax_microedition_lcdui_Font> defaultFont;  // made by the first getDefaultFont
  StaticRef<java_util_Hashtable> fontTable;              // face | style | size -> Font, made on first use
  StaticRef<Object> unused;                              // never set: nothing reads it
};

// CGame: nearly all game state. One group per area of the game; the areas
// built later add their own groups.
struct CGame_Statics {
  // The data buffer: one 340,000-byte array that a resource is read into
  // whole, its cursor, and the index of the indexed data files.
  struct DataBuffer {
    StaticRef<ByteArray> dataBytes;              // made by the first load; null after a release
    int32_t dataLength;                          // bytes read by the last load
    int32_t dataPos;                             // read cursor
    StaticRef<java_io_InputStream> dataStream;   // set only while a load is in progress
    StaticRef<String> dataName;                  // the resource now in the buffer
    int32_t entryCount;                          // entries of the indexed file
    StaticRef<IntArray> entryOffsets;            // [0] = 0, [i + 1] = end of entry i
    StaticRef<ByteArray> entryFiles;             // file number of each entry (128, grown when needed)
  } data;

  // The stream at hand (the open pack's stream) and the counted readers.
  struct Streams {
    StaticRef<java_io_InputStream> packStream;  // null when closed
    int32_t packPos;                            // bytes consumed since it was opened
    int32_t countedBytes;                       // bytes consumed by the counted readers
  } stream;

  // The one open resource pack.
  struct Packs {
    StaticRef<String> packName;            // null when none
    int32_t packSource;                    // 1 archive resource, 3 byte array
    StaticRef<ByteArray> packBytes;        // the byte-array source
    int32_t packBytesOffset;
    int16_t packEntryCount;                // E
    int16_t packSubFileCount;              // m; 0 marks an empty or unreadable pack
    StaticRef<ShortArray> packFirstEntries;  // first entry of each sub-file
    int32_t packSubFile;                   // the sub-file whose offset table is loaded
    StaticRef<IntArray> packOffsets;       // its offset table; null when unreadable
    bool packEntryPacked;                  // the entry just positioned is compressed
    int32_t packEntryKind;
    StaticRef<ByteArray> skipScratch;      // 256 bytes, made on first use
    StaticRef<ByteArray> lzmaOutput;       // the last decompression's output
  } pack;

  // Text packs (14 slots) and the separate string table.
  struct Text {
    StaticRef<IntArray> textSlotOfEntry;  // slot of each text-file entry, -1 not loaded
    StaticRef<IntArray> textCounts;       // strings per slot
    StaticRef<ObjectArray> textOffsets;   // per slot int[n + 1]; null once decoded
    StaticRef<ObjectArray> textBytes;     // per slot the UTF-8 bytes; null once decoded
    StaticRef<ObjectArray> textCache;     // per slot String[n]
    StaticRef<String> textEncoding;       // string constant 56
    StaticRef<ObjectArray> stringTable;   // byte strings, read once
  } text;

  // Loading.
  struct Loading {
    int32_t currentLevel;  // the level being played (set by the level loading)
    int32_t restartStep;   // level restart machine, 1..5
    bool titleShown;       // the title menus were set up once already
    int32_t failedStep;    // kind x 1000 + step of the last failure logged; -1 none
    int32_t transitionVariant;  // 0 or 1, chosen per level transition
    StaticRef<ByteArray> menuRecords;      // 4 bytes per menu
    StaticRef<ByteArray> menuItemRecords;  // 8 bytes per menu item
    // The level header: kept, read by nothing.
    int32_t levelHeaderA;
    int32_t levelHeaderB;
    int32_t levelHeaderC;
    int32_t levelHeaderD;
    int32_t levelHeaderFlag;  // DLevel.levelFlag of the level
    // The map tables beside the layers: the second header byte, two per-layer
    // tables (the layers' flag bytes in the second) and the layer lists.
    int32_t mapHeaderByte;
    StaticRef<IntArray> mapLayerValues;
    StaticRef<IntArray> mapLayerFlags;
    StaticRef<ObjectArray> mapLayerListA;
    StaticRef<ObjectArray> mapLayerListB;
    StaticRef<ObjectArray> mapList;
    // Paths (byte[8c + 1] each) and cinematics: per cinematic its id, its
    // tracks' values (int[k]) and keys (Object[k] of byte[8c]).
    StaticRef<ObjectArray> paths;
    StaticRef<IntArray> cinematicIds;
    StaticRef<ObjectArray> cinematicTrackValues;
    StaticRef<ObjectArray> cinematicKeys;
  } loading;

  // Saved progress: the record operations' store and record.
  struct Progress {
    StaticRef<javax_microedition_rms_RecordStore> saveStore;
    StaticRef<ByteArray> savedRecord;
    // The save store's files are there but could not be read this run: the
    // game plays on in memory and never writes them (native bookkeeping, not
    // a class static).
    bool storeUnreadable;
  } progress;

  // The frame loop and the state machine.
  CGame_FrameStatics frame;
  // Key input.
  CGame_KeyStatics keys;
  // Fixed tables and numbers.
  CGame_TableStatics tables;
  // What the frame loop shares with the screens, loading, sound and level view.
  CGame_ScreenStatics screens;

  // Sprite slots: the boot tables' slot geometry and palette masks, and the
  // font sprites.
  struct SpriteSlots {
    int32_t spriteSlotCount;
    int32_t levelSpriteBase;                  // first level-specific slot
    int32_t levelCount;
    StaticRef<ByteArray> levelMapEntry;       // byte[levelCount]
    StaticRef<ObjectArray> spriteMasks;       // int[levelCount][spriteSlotCount]
    StaticRef<IntArray> loadedSpriteMasks;    // int[levelSpriteBase]; 0 = must load
    int32_t levelSpriteListCount;
    StaticRef<ASpriteEx> menuFont;            // slot 6
    StaticRef<ASpriteEx> textFont;            // slot 6
    StaticRef<ASpriteEx> titleFont;           // slot 5
  } spriteSlots;

  // Drawing helpers: the colour held by tables.rgbTile and the image last
  // made from it.
  struct Drawing {
    int32_t rgbTileColor;
    StaticRef<javax_microedition_lcdui_Image> rgbTileImage;
  } drawing;

  // Text helpers.
  struct TextHelpers {
    StaticRef<StringBuffer> numberText;  // capacity 16, made on first use
  } textHelpers;

  // Tile map: the level's layers, made by the level loading and dropped when
  // the level is unloaded, and the drawing pass being painted.
  struct Map {
    int32_t mapLayerCount;             // at most 10
    StaticRef<IntArray> mapColumns;    // per layer, in tiles
    StaticRef<IntArray> mapRows;       // per layer, in tiles
    StaticRef<IntArray> mapWidths;     // per layer, in pixels (columns x 40)
    StaticRef<IntArray> mapHeights;    // per layer, in pixels (rows x 40)
    StaticRef<ObjectArray> mapLayers;  // per layer a short[columns x rows], row by row
    int32_t mapPass;                   // index into tables.mapPassLayers
  } map;

  // Camera: the view's top-left corner in the world, its bounds and their
  // values at the last step, the vertical shake. The focus point and the
  // view rectangle are in tables.
  struct Camera {
    int32_t cameraX;
    int32_t cameraY;
    int32_t cameraMinX;
    int32_t cameraMaxX;
    int32_t cameraMaxY;
    int32_t cameraMinY;
    int32_t cameraBoundsExtra;  // set with the others, used by nothing
    int32_t lastCameraMinX;
    int32_t lastCameraMaxX;
    int32_t lastCameraMaxY;
    int32_t lastCameraMinY;
    int32_t lastCameraBoundsExtra;
    int32_t shakeY;
  } camera;

  // Level view render modes (the mode itself and the second view's objects
  // are in screens): the scanline counters and the second view's window and
  // camera.
  struct LevelView {
    int32_t scanlineDelay;
    int32_t scanlineTimer;
    int32_t secondViewWidth;   // 0..160, steps of 40
    int32_t secondViewHeight;  // 0..120, steps of 40
    int32_t secondFocusX;
    int32_t secondFocusY;
    int32_t secondMinX;
    int32_t secondMaxX;
    int32_t secondMinY;
    int32_t secondMaxY;
    int32_t secondViewY;  // y of the level inside the window image
  } levelView;

  // Level objects: what they keep among the game's statics.
  struct LevelObjects {
    int32_t keyPromptOwner;  // actor id of the key prompt holding the keys; -1 none
    int32_t waterLine;       // y of the level's water surface; below 1: none
    bool regionBoundsSet;    // a camera region set the camera bounds
  } levelObjects;

  // Menus: the current menu's record (its position fields and the title
  // phases are in screens), the stack depth, and the game settings the
  // menus choose. The list positions of the standard layout are fields of
  // the game object.
  struct Menus {
    int32_t menuHeader;
    int32_t menuLayout;     // 0 list, 1 title, 2 nothing, 3 scrolling text, 4 text page,
                            // 5 records, 6 action, 7 question, 8 and 9 notices
    int32_t menuFirstItem;
    int32_t menuItemCount;
    int32_t menuRowCount;   // special layouts: items without the hidden ones
    bool menuScrolled;      // a special-layout selection or page moved
    int32_t menuStackDepth;  // pairs in use in tables.menuStack
    int32_t menuFrames;      // frames since the menu was entered
    int32_t menuReturnRow;   // row menu 4 selects when entered again; 0 none
    bool soundAnswerYes;     // menu 0 was answered with its first row
    int32_t pendingDifficulty;  // chosen in menu 6, used by menu 7
    // The selected item, the title screen's phases and the game's
    // difficulty and item mode; the in-game flow, the results, the HUD and
    // the hero read them here too.
    int32_t menuSelection;     // selected item as an offset from the first item
    int32_t titlePhaseFrames;  // frames in the title screen's phase
    int32_t titlePhase;        // title screen: 0 start, 1 intro, 2 waiting, 3 leaving, 4 done
    int32_t difficulty;        // 0..3 in play, 4 in the unlimited-items game
    bool unlimitedItems;
  } menus;

  // Conversations (the running flag is screens.conversationActive): the box
  // being stepped, the record, its line and answers, the pages shown and how
  // far they are revealed, and the skip.
  struct Conversation {
    int32_t conversationBox;    // 0 start the record's line, 1 line box, 2 answer box
    int32_t conversationActor;  // actor id of the current record
    // [0] line text id << 16 | line kind; [1..3] answers as text id << 16 |
    // target (-1 absent); [4] answer count.
    int32_t conversationData[5];
    int32_t conversationOption;  // selected answer
    int32_t linePortrait;        // slot << 16 | animation; 1 none, 0 before the first
    int32_t answerPortrait;
    int32_t lineFirstRow;        // first wrapped row of the page shown
    int32_t answerFirstRow;
    int32_t lineReveal;          // text position up to which the page is shown
    int32_t answerReveal;
    uint8_t linePalette;         // 1: the page starts inside a highlight
    uint8_t answerPalette;
    uint8_t conversationSkippable;
    uint8_t conversationSkipping;
    int32_t skipSteps;           // steps of the running skip
  } conversation;

  // The in-game flow, the alarm, the cinematic control and the level
  // results. The play frame also shares the frame group's gameSubState and
  // pauseMenuAllowed and the screens group's in-game flags.
  struct InGame {
    int32_t timeLimit;   // mission time limit in whole seconds; 0 none
    int32_t failTextId;  // text of the mission-failed screen
    int32_t lastBounds[5];  // camera bounds of the previous play frame
    // The alert meter and the alarm.
    int32_t alertMeter;      // 0 calm, 1..80 alerted, 81 a direct alarm
    int32_t alertIncrement;  // size of the last increase
    int32_t suspicion;       // highest guard suspicion of the frame
    int32_t alarmAttempts;   // 5 at level start
    int32_t alarmPhase;      // 2 idle, 0 armed, 1 counted
    bool heroHidden;
    bool heroConcealed;
    bool heroInWater;
    // The running cinematic (its index and frame are in screens).
    int32_t cinematicStarter;  // actor id; -1 none
    bool cinematicZoneEnded;
    int32_t cinematicSkip;  // 0 none, 1 offered, 2 requested
    // The results and the records.
    int32_t itemsCollected;
    int32_t collectionState;  // 0, 1 after the first item, 13 all of difficulty 1
    bool collectionUnlocked;
    bool rankImproved;
    // The running minigame, shared with the minigames and the terminals.
    int32_t minigame;  // 0 none, 1 grid, 2 code lock, -1 failed
  } ingame;

  // The HUD and the two minigames (1 grid puzzle, 2 code lock). The running
  // minigame is ingame.minigame; the open hint's kind and the popup's two
  // counters are screens.hintPopupTimer, hintTimer and hintTimerB; the grid
  // and the lock keep their boards in the game object.
  struct Popups {
    uint8_t alarmSoundPlayed;  // sound 29 has played for the alert shown
    int32_t minigameState;     // grid: 0 deal, 1 play, 2 solved, 3 out of time, 4 too few pieces;
                               // lock: 0 deal, 1 play, 2 opened, 3 failed
    int32_t minigameParam;     // grid: pieces to place
    int32_t minigameTimer;     // frames left, 800 at the deal
    int32_t minigameFrame;     // the lock's updates
    int32_t lastFireFrame;     // -1 none
    int32_t lastMoveFrame;     // -1 none
    int32_t puzzlePieces;      // pieces the hero carries (at most 6)
    // Values that the hero writes and the HUD reads; kept here until the
    // hero holds them (game/screens/CGame_hud.h reaches them).
    uint8_t heroCovered;        // the hero is hidden, in water or unseen
    int32_t weaponChangeTimer;  // frames of the HUD's weapon-change animation
  } popups;

  // The class's remaining twenty reference statics: nothing in the game sets
  // or reads them (like Pravo's and ASprite's spare slots), but they keep
  // their places among the collector's roots.
  StaticRef<Object> unused[20];
};

struct javax_microedition_lcdui_Display_Statics {
  StaticRef<javax_microedition_lcdui_Displayable> current;  // set only by a method nothing calls
};

struct java_util_TimeZone_Statics {
  StaticRef<java_util_TimeZone> defaultZone;  // made by the first getDefault
  StaticRef<Object> unused;                   // never set: nothing reads it
};

struct java_util_TimeZoneImpl_Statics {
  StaticRef<ByteArray> staticMonthLength;  // the 12 month lengths, February 29
  StaticRef<ObjectArray> zones;            // the two built-in zones
  StaticRef<ObjectArray> ids;              // their ids, made on the first request
};

struct java_util_Calendar_Statics {
  StaticRef<IntArray> monthStartDays;      // day of year of each month's first day
  StaticRef<IntArray> leapMonthStartDays;  // the same in a leap year
  StaticRef<java_util_Calendar> sharedInstance;
};

struct java_util_CalendarImpl_Statics {
  StaticRef<IntArray> monthStartDays;
  StaticRef<IntArray> leapMonthStartDays;
  StaticRef<ObjectArray> monthNames;  // String[12], January first
  StaticRef<ObjectArray> dayNames;    // String[7], Sunday first
};

struct java_lang_System_Statics {
  StaticRef<java_io_PrintStream> out;
  StaticRef<java_io_PrintStream> err;
  StaticRef<java_util_Hashtable> properties;
  StaticRef<Object> unused;  // read only by a getter that nothing calls
};

struct java_lang_Runtime_Statics {
  StaticRef<java_lang_Runtime> runtime;
};

struct java_lang_Character_Statics {
  StaticRef<Object> caseConverter;  // stays null
};

struct java_lang_Boolean_Statics {
  StaticRef<java_lang_Boolean> TRUE;
  StaticRef<java_lang_Boolean> FALSE;
};

// The resource archive's index: archiveFile is set before anything is read,
// and once set the index counts as read. The arrays run parallel, in file
// order.
struct javax_microedition_io_ResourceInputStream_Statics {
  StaticRef<javax_microedition_io_File> archiveFile;
  StaticRef<ObjectArray> entryNames;  // String[count]
  StaticRef<IntArray> entryOffsets;
  StaticRef<IntArray> entrySizes;
};

// The static initialisers, in the order start-up runs them: later ones read
// what earlier ones made (string constants, java_lang_System.out, the
// configuration values). Each library installs its own with
// setStaticInitializer before the application starts; a step nobody
// installed is skipped.
enum class StaticInit : int32_t {
  java_lang_System,
  PlayerSound,
  java_lang_Boolean,
  ASpriteEx,
  DLevel,
  CGame,
  ASprite,
  CEnemy,
  CActor,
  CTouch,
  Pravo,
  VtLibConfiguration,
  CHero,
  VtLibPlayer,
  java_lang_Runtime,
  VantoNFD,
  kCount
};

class StaticClass;
using StaticInitializer = void (*)();
// The loader of the string-constant pool (it reads the resource archive).
// False when the pool's resource is there but damaged (its strings cannot
// all be read): the loader has said so with reportStartupFailure, and
// start-up fails.
using ConstantPoolLoader = bool (*)(StaticClass* block);

void setStaticInitializer(StaticInit step, StaticInitializer fn);
void setConstantPoolLoader(ConstantPoolLoader loader);

// The one line a failed start-up leaves: "nightfold: " and the text on
// standard error, and the text in the debug log.
void reportStartupFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

class StaticClass {
 public:
  // Constructs the block: every static is 0, false or null, and the root
  // table holds the address of every reference static.
  StaticClass();
  StaticClass(const StaticClass&) = delete;
  StaticClass& operator=(const StaticClass&) = delete;

  // A zeroed, constructed block from the C heap; null when it cannot be had.
  static StaticClass* create();
  static void destroy(StaticClass* block);

  // Start-up, once, on the first thread before any class code runs: the
  // class records, the constant pool, then every installed static
  // initialiser in order. False, with one line said, when the pool's
  // resource is damaged or an initialiser leaves an exception pending: no
  // start-up reports success with an exception pending.
  bool initialize();

  PlayerSound_Statics PlayerSound;
  Pravo_Statics Pravo;
  VtLibPlayer_Statics VtLibPlayer;
  VtLibConfiguration_Statics VtLibConfiguration;
  DLevel_Statics DLevel;
  CTouch_Statics CTouch;
  CDebug_Statics CDebug;
  CActor_Statics CActor;
  CHero_Statics CHero;
  CEnemy_Statics CEnemy;
  ASpriteEx_Statics ASpriteEx;
  ASprite_Statics ASprite;
  javax_microedition_midlet_MIDlet_Statics javax_microedition_midlet_MIDlet;
  VantoNFD_Statics VantoNFD;
  javax_microedition_lcdui_Font_Statics javax_microedition_lcdui_Font;
  CGame_Statics CGame;
  javax_microedition_lcdui_Display_Statics javax_microedition_lcdui_Display;
  java_util_TimeZone_Statics java_util_TimeZone;
  java_util_TimeZoneImpl_Statics java_util_TimeZoneImpl;
  java_util_Calendar_Statics java_util_Calendar;
  java_util_CalendarImpl_Statics java_util_CalendarImpl;
  java_lang_System_Statics java_lang_System;
  java_lang_Runtime_Statics java_lang_Runtime;
  java_lang_Character_Statics java_lang_Character;
  java_lang_Boolean_Statics java_lang_Boolean;
  javax_microedition_io_ResourceInputStream_Statics javax_microedition_io_ResourceInputStream;

  GcRootTable gcRoots;
  ObjectArray* constantPool;
  ClassInfo classInfos[kClassCount];
};

// The statics block of the running runtime; null before start-up.
StaticClass* getStaticClass();
