#pragma once
// CGame: the main game class. Nearly all of its state is static (the CGame
// group of the statics block, core/statics.h), and so are most of its
// operations. Each area of the game keeps its operations in a group of its
// own below and in files of its own (CGame_<area>.cpp).
//
// Class code conventions apply: a failure that class code could catch is a
// pending exception (the operation then returns 0 or null), and no raw
// pointer into an array's storage is kept across an allocation.

#include <atomic>
#include <cstdint>

#include "core/classlib/java_lang_Runnable.h"
#include "core/object.h"
#include "device/lcdui/javax_microedition_lcdui_Canvas.h"

class ASpriteEx;
class BoolArray;
class ByteArray;
class IntArray;
class ObjectArray;
class ShortArray;
class String;
class java_io_InputStream;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class javax_microedition_midlet_MIDlet;

// The game object is the one Canvas of the program and the game thread's
// Runnable (its Runnable sub-object follows the object header).
class CGame : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
 public:
  static constexpr uint16_t kClassId = cid::CGame;

  // Slot 5: the Runnable for its interface id.
  void* queryInterface(int32_t interfaceId) override;
  // Canvas slots 8 to 16 (getWidth and getHeight are the Canvas's own).
  void sizeChanged(int32_t w, int32_t h) override;
  void keyPressed(int32_t keyCode) override;
  void keyReleased(int32_t keyCode) override;
  void pointerPressed(int32_t x, int32_t y) override;
  void pointerReleased(int32_t x, int32_t y) override;
  void pointerDragged(int32_t x, int32_t y) override;
  void showNotify() override;
  void hideNotify() override;
  void paint(javax_microedition_lcdui_Graphics* g) override;
  // The Runnable operation: the game thread's frame loop.
  void run() override;

  // ---- Static initialisation ----------------------------------------------
  // The data buffer's and the texts' part of the static initialiser:
  // dataName = string constant 1, entryFiles = byte[128], textEncoding =
  // string constant 56. The whole initialiser calls it.
  static void staticInitDataAndText();

  // ---- Data buffer (big-endian) --------------------------------------------
  static constexpr int32_t kDataBufferBytes = 340000;
  static constexpr int32_t kEntryFilesBytes = 128;

  // Reads a resource whole into the data buffer (one read); the same name
  // again only rewinds. A missing resource raises java_io_IOException with
  // the name as its message.
  static void loadDataBuffer(String* name);
  // The readers raise java_io_EOFException (giving 0, cursor unmoved) when
  // the bytes would lie outside the buffer; bytes past dataLength but inside
  // the buffer are read as they are.
  static int32_t readDataInt();
  static int32_t readDataShort();  // sign-extended from 16 bits
  static int32_t readDataByte();   // sign-extended
  static void readDataIntArray(IntArray* a, int32_t from, int32_t n);
  static void readDataShortArray(IntArray* a, int32_t from, int32_t n);
  static void readDataBytes(ByteArray* dst, int32_t off, int32_t n);
  // Moves the cursor by n when cursor + n < dataLength.
  static bool skipData(int32_t n);
  static void rewindData();
  static void resetDataCursor();
  static void releaseDataBuffer();
  // Indexed data files: n, n end offsets, n file numbers.
  static void readEntryOffsets();
  static void readEntryFiles();
  // Where entry i starts inside its own data file; -1 for an index outside
  // the table.
  static int32_t entryOffsetInFile(int32_t i);

  // ---- Stream at hand (little-endian) ----------------------------------------
  static java_io_InputStream* openResource(String* name);
  static void closeStream();
  static int32_t streamReadByte();
  static int32_t streamReadShortLE();
  static int32_t streamReadIntLE();
  static int32_t streamReadFully(ByteArray* b, int32_t off, int32_t len);
  // Counted readers over any stream.
  static int32_t readByteCounted(java_io_InputStream* s);
  static int32_t readShortLE(java_io_InputStream* s);
  static int32_t readIntLE(java_io_InputStream* s);
  static int32_t readFullyCounted(java_io_InputStream* s, ByteArray* b, int32_t off, int32_t len);

  // ---- Resource packs, typed arrays, compressed entries ----------------------
  static constexpr int32_t kPackSourceResource = 1;
  static constexpr int32_t kPackSourceBytes = 3;

  // Opens a pack (nothing when a pack of that name is open). A missing
  // resource raises java_io_IOException naming it and leaves the pack
  // empty; a header that does not describe a pack leaves it empty too.
  static void packOpen(String* name, ByteArray* bytes, int32_t offset);
  static void packReopen(String* name);
  static java_io_InputStream* packOpenStream(String* name);
  static void packReadOffsets();
  // The data length of entry i with the stream at its data; -1 when the
  // entry cannot be had (no such entry, an empty or unreadable pack).
  static int32_t packSeekEntry(int32_t i);
  static void packSkip(int32_t target);
  static void packSkipBytes(int32_t n);
  // Entry i's data, decompressed when compressed; null when it cannot be had.
  static ByteArray* packReadEntry(int32_t i);
  // Entry i decoded as a typed array; null when it cannot be.
  static Object* packReadArray(int32_t i);
  static void packClose();
  // Reads an LZMA-alone stream of size bytes from s; the output (null after
  // a failure) is left in lzmaOutput.
  static void lzmaUnpack(java_io_InputStream* s, int32_t size);
  // byte[], short[], int[] or Object[]; null when the data does not hold one.
  static Object* readTypedArray(java_io_InputStream* s);

  // ---- Text packs --------------------------------------------------------------
  static constexpr int32_t kTextSlots = 14;
  static constexpr int32_t kTextsPerSlot = 1024;
  static constexpr int32_t kTextIdShift = 10;

  static void loadTextPack(String* file, int32_t entry);
  static void loadTextPack0();
  // Reads one text pack into its slot's tables; the slot. A pack that ends
  // early, or whose counts or offsets are impossible, changes no table (the
  // result is then the slot read so far, 0 before it); one whose slot byte is
  // outside 0..13 gives -1.
  static int32_t parseTextPack(java_io_InputStream* s);
  // The text of an id; null for an empty text and for an id that names no
  // loaded text.
  static String* lookupString(int32_t id);
  static String* getString(int32_t id);
  static String* getLevelString(int32_t id);
  static int32_t levelSlot(int32_t level);
  static String* decodeUtf8(ByteArray* b, int32_t start, int32_t len);
  static void cacheTextPack(int32_t slot);
  static void cacheAllTexts();
  static void releaseTextPack(int32_t entry);
  static void releaseTextPacks();
  // The string table (byte strings).
  static void packReadAll(String* file);
  static String* getTableString(int32_t i);
  static void clearStringTable();

  // ---- Sprite slots ---------------------------------------------------------------
  // Loads a slot from its sprite data file with the level's palette mask; a
  // shared slot already loaded with that mask is left alone.
  static void loadSpriteByName(int32_t slot, int32_t level);
  // Creates the slot's sprite from the data buffer range and builds its
  // module caches (slot 0: every palette at alpha 153; kept slots and 2, 5,
  // 6 keep their raw data). Nothing is built without a data buffer.
  static void loadSprite(int32_t slot, int32_t offset, int32_t length, int32_t mask);
  static bool isKeptSprite(int32_t slot);
  // Releases every shared slot that keep does not list.
  static void releaseLevelSprites(IntArray* keep);

  // ---- Drawing helpers (on the 800x480 frame) ---------------------------------------
  static void clearScreen();
  static void paintGaugeBar(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t length, int32_t value,
                            int32_t vertical);
  static void fillTranslucentRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                                  int32_t argb);
  static void fillStripedRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t color, int32_t stripeHeight, int32_t gap, int32_t stripeColor, bool noStripes);
  static void drawBand(javax_microedition_lcdui_Graphics* g, int32_t centreY, int32_t halfHeight, bool fill);
  static void fillBlendedRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t argb1, int32_t argb2);
  // drawRGB kept inside the 800x480 screen; nothing unless every row used
  // lies inside the array.
  static void drawRGBClipped(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t offset, int32_t scanlength,
                             int32_t x, int32_t y, int32_t w, int32_t h, bool processAlpha);
  static void getImageRGB(javax_microedition_lcdui_Image* img, IntArray* rgb, int32_t offset, int32_t scanlength,
                          int32_t x, int32_t y, int32_t w, int32_t h);

  // ---- Maths helpers ------------------------------------------------------------------
  static int32_t isqrt(int32_t n);
  // Sine or cosine of whole degrees in the sine table's fixed point.
  static int32_t sinDeg(int32_t angle, bool sine);
  // 0..359, growing from the x axis toward positive y.
  static int32_t atan2Deg(int32_t x, int32_t y);
  // Length of (dx, dy) in 16.16 (wraps as 32-bit for lengths over 32767).
  static int32_t distanceFixed(int32_t dx, int32_t dy);
  static int32_t distance(int32_t dx, int32_t dy);
  static int32_t fixedDiv(int32_t a, int32_t b);
  static void seedRandom();
  static int32_t random(int32_t a, int32_t b);
  static int32_t randomBelow(int32_t a, int32_t b);
  static void unusedHelperA();
  static void unusedHelperB();

  // ---- Sprite text helpers ---------------------------------------------------------------
  static void paintCenteredText(javax_microedition_lcdui_Graphics* g, int32_t textId);
  static void paintTextBox(javax_microedition_lcdui_Graphics* g, int32_t textId, int32_t px, int32_t py, int32_t gap,
                           bool grey);
  static void paintMessageBox(javax_microedition_lcdui_Graphics* g, int32_t textId, int32_t actorIndex, int32_t anim);
  // Draws the banner's band up from `bottom`; the band's height (0 when
  // nothing is drawn).
  static int32_t paintBanner(javax_microedition_lcdui_Graphics* g, int32_t textId, int32_t step, int32_t bottom);
  // The same banner for a text the program holds itself.
  static int32_t paintBannerText(javax_microedition_lcdui_Graphics* g, String* text, int32_t step, int32_t bottom);
  static int32_t softKeyTextId(int32_t code);
  // (slot << 16) | animation of a speaker's portrait; 1 for none.
  static int32_t speakerPortrait(int32_t speaker);
  static String* formatNumber(int32_t value, bool withPrefix);

  // ---- Tile map ---------------------------------------------------------------------------
  static constexpr int32_t kTileSize = 40;
  static constexpr int32_t kCollisionLayer = 2;
  static constexpr int32_t kNoTile = 0x3FFF;
  static constexpr int32_t kCollisionMark = 0x40;

  // The collision value of the tile holding world pixel (x, y), remapped
  // (empty 0; raw 1 -127, 7 -125, 8 5, 9 1, 11 -126); -1 outside layer 2 or
  // without one.
  static int32_t tileAt(int32_t x, int32_t y);
  // Edits rows x columns tiles of layer 2 from the tile holding (x, y) by
  // mode (64 mark, 0 unmark, -3 empty, -125, -127, -4); tiles outside the
  // layer are left out.
  static void editCollisionRect(int32_t x, int32_t y, int32_t rows, int32_t columns, int8_t mode);
  // Clears the mark bit in every non-empty tile of layer 2.
  static void clearCollisionMarks();

  // ---- Camera ------------------------------------------------------------------------------
  static constexpr int32_t kPlayfieldTop = 60;
  static constexpr int32_t kPlayfieldWidth = 800;
  static constexpr int32_t kPlayfieldHeight = 420;
  static constexpr int32_t kFocusOffsetX = 400;
  static constexpr int32_t kFocusOffsetY = 210;

  // One camera step toward the focus inside the bounds and the map; smooth
  // moves by halves, the larger axis capped at 30 px.
  static void updateCamera(bool smooth);
  // Camera bounds = the whole level (map layer 0 less the 800 x 420 view), no
  // bound tag.
  static void setWholeLevelCameraBounds();

  // ---- Level rendering ------------------------------------------------------------------------
  // The level view by render mode (0 normal, 1 scanlines, 4 second view).
  static void paintBackground(javax_microedition_lcdui_Graphics* g);
  // Background colour, back actors, tiles, actors, at screen (x, y).
  static void paintLevel(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y);
  // The tiles of the current pass's layers under the view; beyond
  // wrapMaxX + 240 the map repeats from wrapMinX.
  static void paintMap(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY, int32_t viewW, int32_t viewH,
                       int32_t wrapMinX, int32_t wrapMaxX, int32_t y);
  static void clearPlayfield(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y);
  static void setRenderMode(int32_t mode);
  static void drawScanlines(javax_microedition_lcdui_Graphics* g);
  static void paintSecondView(javax_microedition_lcdui_Graphics* g);

  // ---- Screen-element painter ----------------------------------------------------------------
  // Draws the element list over the frame, pass 0, 1, 2, and counts the
  // lifetimes down (not in the pause menu).
  static void paintElements();
  // The top edge of the banners the last paintElements stacked up from the
  // bottom edge (the view's height when none showed); read once, it goes
  // back to the view's height.
  static int32_t takeBannerStackTop();
  // One element on g by its type.
  static void paintElement(javax_microedition_lcdui_Graphics* g, IntArray* element);
  // The dotted flight of the hero's carried object (element type 10).
  static void paintAimTrajectory(javax_microedition_lcdui_Graphics* g);

  // ---- Game object (framework) ---------------------------------------------
  // Instance fields in order: the standard menu list's tables and values,
  // the tick of the last hideNotify, the grid minigame, the minigame values
  // and the tick after the game thread's last sleep.
  int32_t menuTableSize;  // 30
  IntArray* listSelection;  // by menu id: the selected list row
  IntArray* listRowItems;   // list row -> item offset of the current menu
  IntArray* listScroll;     // by menu id: the first list row shown
  int32_t listSize;         // list rows of the current menu
  int32_t listVisibleRows;  // rows shown at once: 3, or 4 for menu 18
  int32_t listMenu;         // the menu whose list was used last; -9999 none
  int64_t hideTick;
  ObjectArray* grid;  // int[3][3]
  BoolArray* gridMarks;  // boolean[9]
  int32_t minigameValues[10];
  int32_t minigameOrder[4];  // 0, 1, 2, 3
  std::atomic<int64_t> lastFrameTick;

  void initFields();
  // The game object: the one CGame of the program, made by the MIDlet.
  void construct(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display);

  // ---- Frame loop and state machine ------------------------------------------
  static constexpr int32_t kFramePeriod = 66;
  static constexpr int32_t kViewWidth = 800;
  static constexpr int32_t kViewHeight = 480;
  static constexpr int64_t kPlayTimeCap = 5999000;  // 99:59 on the mission clock

  static void startThread(CGame* game);
  static void start(CGame* game);
  // One frame, at most one at a time on any thread.
  void paintFrame(javax_microedition_lcdui_Graphics* g);
  void drawFrame();
  void runState(javax_microedition_lcdui_Graphics* g);
  // Turns the 800x480 view onto the 480x800 screen: view (x, y) lands on
  // screen (479 - y, x).
  static void blitPortrait(javax_microedition_lcdui_Graphics* screen, javax_microedition_lcdui_Image* view);
  static void setState(int32_t state);
  static void setCurrent(Object* displayable);
  void pause();
  void resume();

  // ---- Configuration and debug overlay ---------------------------------------
  // The whole static initialiser of CGame (the data and text part included).
  static void staticInit();
  static bool isDebugFlag(int32_t bits);
  static void addProfilerLine(String* name, int32_t value);
  static void addProfilerTime(String* name, int64_t time);
  static void drawProfiler(CGame* game);
  static bool containsInt(int32_t v, IntArray* a);
  static bool containsShort(int32_t v, ShortArray* a);
  static void releaseViewImage();
  static void triggerScanlines();
  static void closeSecondView();

  // ---- Key input ---------------------------------------------------------------
  static constexpr int32_t kInputLocked = 0x7FFFFFFF;

  static int32_t lookupGameKey(int32_t keyCode);
  static void latchKeys();
  static bool isKeyPressed(int32_t k);
  static bool isKeyReleased(int32_t k);
  static bool isKeyHeld(int32_t k);
  static bool isKeyDown(int32_t k);
  static bool isKeyPressed2(int32_t k);
  static bool isKeyReleased2(int32_t k);
  static bool isKeyHeld2(int32_t k);
  static int32_t highestPressedKey();
  static bool anyKeyPressed();
  static bool isKeyRepeat(int32_t k);
  static bool isKeyHeldEvery(int32_t k, int32_t n);
  static bool isDoublePress(int32_t k);
  static void clearKeys();
  static void clearKeys2();
  static void initKeyMaps();
  static void createKeyMaps();

  // ---- Frame loop: parts of a frame ------------------------------------------------
  // The sleep after a frame: a lastFrameTick ahead of tick is pulled back to
  // it; the frame's work counts against the period; at least 1 ms.
  int64_t frameSleepMillis(int64_t tick);
  // The timer re-base of a resume and of a stall: every frame timer = now,
  // the game current again.
  void rebaseTimers();
  // The game's side of the focus changes (the music kept and stopped; the
  // pause menu, the music again and the open menu rebuilt), applied in order
  // only by the thread that holds the frame slot (frameBusy). lossesOnly
  // stops before a gain (the frame's music step comes next).
  static void applyFocusChanges(bool lossesOnly);
  static void applyFocusLoss();
  static void applyFocusGain();
  // Applies the counted focus changes when no frame runs; a running frame
  // applies them itself.
  static void settleFocusChanges();
  // Tests only: hook runs each time applyFocusChanges has read the focus
  // record, before it acts on it (null: none).
  static void setFocusRecordReadHook(void (*hook)());
  static bool playTimeRuns();
  void runStateHandler(javax_microedition_lcdui_Graphics* g);
  static void reportBadState(int32_t state);
  static void printLine(String* text);
  static void runPromotion();
  static void drawFpsBox(javax_microedition_lcdui_Graphics* g);
  // The mutable 800x480 view image.
  static javax_microedition_lcdui_Image* createBackBuffer();

  // ---- Loading steps ------------------------------------------------------------------
  // One step a frame, each followed by a collection request. A step that
  // leaves an Exception pending runs again next frame (logged once).
  static constexpr int32_t kBootSteps = 7;
  static constexpr int32_t kLevelSteps = 200;
  static constexpr int32_t kLevelSpriteListMax = 100;
  static constexpr int32_t kMaxLevelSprites = 50;  // level steps 57..106
  static constexpr int32_t kMapLayerSteps = 10;    // level steps 4..13
  static constexpr int32_t kLogoHoldMillis = 3000;

  static void loadStep();
  static void loadBootStep();
  static void loadTitleStep();
  static void loadLevelStep();
  static void startLoading(int32_t kind, int32_t next);
  static void startLevelTransition();
  static bool unloadLevelStep();
  static bool restartLevelStep();
  static void resetTitleLoading();
  static void releaseMap();
  static void clearRefs(ObjectArray* a);
  // The readers of the steps, over the data buffer at its cursor. What the
  // data cannot hold raises java_io_IOException naming the data file.
  static void readBootTables();
  static void readMapHeader();
  static void readMapLayer(int32_t i);
  static void readLevelHeader();
  static void readPathsAndCinematics();

  // ---- Loading, title and splash screens ----------------------------------------------
  static void paintLoadingScreen();
  static void paintBriefing(int32_t progress);
  static void paintLogoSplash();
  static void paintTitle();
  static bool paintSplash();

  // ---- Saved progress and statistics ---------------------------------------------------
  static constexpr int32_t kSaveBytes = 210;
  static constexpr int32_t kStatCount = 11;

  static void loadSaveData();
  // True when the save array reached the store.
  static bool writeSaveData();
  static void resetProgress();
  static bool hasSavedProgress();
  static bool updateBestRank(int32_t level, int32_t difficulty, int32_t value);
  static int32_t computeRank(int32_t slot, int32_t difficulty, int32_t value);
  static int32_t getLevelStat(int32_t level, int32_t difficulty);
  static void resetStats();
  static void recordStat(int32_t kind);
  static void commitStats();
  static void discardStats();
  static void openSaveStore(String* name);
  static void closeSaveStore();
  static ByteArray* readRecord(String* name);
  static void loadRecord(String* name);
  static java_io_InputStream* openRecordStream(String* name);

  // ---- Title image and loaded-level prompt ---------------------------------------
  // The title image's release and the prompt of a loaded level, which the
  // state handlers call (CGame_screens_loading.cpp).
  static void dropTitleImage();
  static void paintPressAnyKey(javax_microedition_lcdui_Graphics* g);

  // ---- Sound requests ------------------------------------------------------------------
  // The game's way to the sound module (PlayerSound): effects on channel 1,
  // music on channel 0, sequenced once a frame by updateMusic. Every
  // Exception of the sound module is caught here and the request dropped.
  static void playSound(int32_t ignored, int32_t id, int32_t loops, bool stopPrevious);
  static void playSoundOnce(int32_t id);
  static void playSoundRestart(int32_t id);
  static void playSound24();
  static void playAlternateSound();
  // Only music 11 honours repeats (the others play once a request); restart
  // switches at the next frame instead of waiting for the current music.
  static void playMusic(int32_t id, int32_t repeats, bool restart);
  // The current level's own music, endless, from its start (nothing for a
  // level outside the music table).
  static void playLevelMusic();
  static void playMusicLooped(int32_t id);
  static void playMusicRepeat(int32_t id, int32_t n);
  static void stopMusic();
  static void stopAllSounds();
  static void updateMusic();
  static bool isAlarmMusic(int32_t id);
  // Reads the sound pack (string constant 0) into PlayerSound.packData;
  // the long sounds go straight to their Players.
  static void loadSoundPack();
  // The same loading as a three-step machine on soundLoadStep; true at the
  // third step (nothing calls it).
  static bool loadSoundsStep();

  // ---- Game screens (the framework's view) -------------------------------------------
  static void menuState(CGame* game);
  static void inGameState(CGame* game, javax_microedition_lcdui_Graphics* g);
  static void paintGameScreen(javax_microedition_lcdui_Graphics* g);
  // The same on the frame's Graphics.
  static void paintGameScreen();
  static void gotoMenu(int32_t menu);
  static void buildMenuList();
  static void raiseAlarm();
  static void updateAlarm();
  static void resetAlarm();
  static void resetSpecialSprites();
  static void addElement(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                         int32_t active, int32_t pass);
  static void removeElement(int32_t i);
  static void paintMessageBar(javax_microedition_lcdui_Graphics* g, int32_t p1, int32_t p2, int32_t y, int32_t p4,
                              int32_t p6);
  static void paintDialog(javax_microedition_lcdui_Graphics* g);
  static void paintHint(javax_microedition_lcdui_Graphics* g, int32_t hintId);
  static void paintGauge(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t max, int32_t value);

  // ---- Menus (CGame_menu*.cpp) ----------------------------------------------------------
  // Every menu is a record of the menu file (4 bytes: header, layout, first
  // item, item count) over a run of item records (8 bytes: text id, -, soft
  // keys, visibility kind, target, alternative target, target kind).
  // menuState, gotoMenu and buildMenuList are declared with the game screens
  // above.
  static constexpr int32_t kMenuToggle = 30;  // target: toggle the item's option
  static constexpr int32_t kMenuBack = 31;    // target: go back
  static constexpr int32_t kSoftKeyNone = 11;
  static constexpr int32_t kLockOpen = 0;
  static constexpr int32_t kLockLocked = 1;
  static constexpr int32_t kLockHidden = 2;

  // Lock state of an item by the rule kind in byte which (4 visibility, 7
  // target) of its record.
  static int32_t getItemLockState(int32_t item, int32_t which);
  static int32_t getMenuItemTextId(int32_t item);
  // Byte k of a menu or item record as a signed byte; 0 outside the tables.
  static int32_t menuRecordByte(int32_t menu, int32_t k);
  static int32_t menuItemByte(int32_t item, int32_t k);
  static void moveListSelection(int32_t step);
  static void moveMenuSelection(int32_t step);
  static void menuBack();
  static void menuStateForwarder(CGame* game);
  static void updateMenu(CGame* game);
  static void updateSpecialMenu(CGame* game);
  static void menuConfirm(CGame* game);
  static void menuAction(CGame* game);
  static void initRecordsList();
  static void initTextPage();
  static void paintMenu(CGame* game, int32_t x, int32_t y, int32_t dx, int32_t dy);
  static void paintSpecialMenu(CGame* game);
  static void paintMenuSoftKeys(CGame* game);
  // Soft-key icons and labels by text id; fontChoice 1 the game font, else
  // the menu font.
  static void paintSoftKeys(int32_t leftText, int32_t rightText, int32_t fontChoice);
  // The pause backdrop.
  static void paintMenuBackground();

  // ---- Conversations (CGame_conversation.cpp) ---------------------------------------------
  // Starts the conversation of a type-120 record (the record is deactivated).
  static void startConversation(int32_t actorId);
  // One step; true while a skip runs and the conversation goes on (the play
  // frame then steps again at once). paintDialog draws both boxes.
  static bool updateDialog();

  // ---- In-game flow (CGame_ingame*.cpp) ----------------------------------------------
  // Sub-states of game state 7.
  static constexpr int32_t kSubPlay = 1;
  static constexpr int32_t kSubRestartLevel = 2;
  static constexpr int32_t kSubHeroDown = 3;
  static constexpr int32_t kSubQuitToTitle = 4;
  static constexpr int32_t kSubMissionFailed = 5;
  static constexpr int32_t kSubResults = 6;
  static void playFrame(javax_microedition_lcdui_Graphics* g);
  static void heroDownFrame(javax_microedition_lcdui_Graphics* g);
  static void quitToTitleFrame();
  static void missionFailedFrame(javax_microedition_lcdui_Graphics* g);
  // The open hint popup closes by fire (kind 3: only by fire; other kinds
  // also at once with the hints-off option); the closing press is swallowed.
  static void applyHintClose();
  // Runs the level unload machine to its end (starting it when it is idle).
  static void finishLevelUnload();

  // ---- Alarm and detection (CGame_alarm.cpp) --------------------------------------------
  static constexpr int32_t kAlertStep = 24;
  static constexpr int32_t kAlarmLevel = 80;
  static constexpr int32_t kDirectAlarm = 81;
  static constexpr int32_t kAlarmAttempts = 5;
  static void increaseAlert();
  static bool isAlerted();
  static bool isAlarmOn();
  static void setHeroHidden(bool hide);
  static bool isHeroUnseen();

  // ---- Cinematic control (CGame_cinematic.cpp) ------------------------------------------
  // The first cinematic whose track list starts with the actor; -1 none.
  static int32_t findCinematic(int32_t actorId);
  static void beginCinematic();
  static void stepCinematic(int32_t cameraX, int32_t cameraY);
  static void stopCinematic(bool immediate);
  static void abortCinematic();
  static void skipCinematic();

  // ---- Level results and records (CGame_results.cpp) --------------------------------------
  static constexpr int32_t kResultsRevealed = 216;  // 12 rows of 18 frames
  static void resultsFrame(javax_microedition_lcdui_Graphics* g);
  // The score of statistic row i (row 9 the time bonus, row 10 the items).
  static int32_t resultRowScore(int32_t row);
  // True when the records reached the save store.
  static bool writeLevelRecords(int32_t total);
  static void leaveResults();
  static void paintIconFrame(javax_microedition_lcdui_Graphics* g, int32_t rank, int32_t x, int32_t y,
                             bool alternative);

  // ---- HUD, hint popups and the minigames (game/screens) ------------------------
  // The HUD over play (frame Graphics): clock, alert meter, health or air,
  // gadgets, weapon and ammunition, puzzle pieces. It never shakes.
  static void paintHud();
  // value's decimal digits as frames of sprite (large 14 px from frame 31,
  // small 12 px from frame 44), zero-padded on the left to digits.
  static void paintNumber(ASpriteEx* sprite, int32_t x, int32_t y, int32_t value, int32_t digits, bool small);
  static void paintWeaponIcon(ASpriteEx* sprite, int32_t weapon);
  // The weapon-change animation from previousWeapon to weapon.
  static void paintItemIcons(ASpriteEx* sprite, int32_t weapon, int32_t previousWeapon);
  static void paintAmmo(ASpriteEx* sprite, int32_t weapon);
  // The on-screen pause button, stick, fire and '0' buttons.
  static void paintTouchHud(javax_microedition_lcdui_Graphics* g);
  // The hint popup's illustrations by text id (56, 57, 59, 60, any other).
  static void paintHintAnimation56(javax_microedition_lcdui_Graphics* g);
  static void paintHintAnimation57(javax_microedition_lcdui_Graphics* g);
  static void paintHintAnimation59(javax_microedition_lcdui_Graphics* g);
  static void paintHintAnimation60(javax_microedition_lcdui_Graphics* g);
  static void paintHintAnimationDefault(javax_microedition_lcdui_Graphics* g);
  // Starts minigame kind (1 grid puzzle, 2 code lock) with its parameter
  // (the grid's pieces to place). ingame.minigame returns to 0 when it is
  // won and becomes -1 when it is lost.
  static void startMinigame(int32_t kind, int32_t param);
  static void updateGridMinigame();
  static void paintGridMinigame(javax_microedition_lcdui_Graphics* g);
  static void paintGridMinigamePanel(javax_microedition_lcdui_Graphics* g, bool normal);
  // Every row and column of the grid sums to 15 (absolute values).
  static bool isGridSolved();
  static void placePiece();
  // The next free piece after from (wrapping 8 to 0), or before it; -1 when
  // the search comes back to start or finds none.
  static int32_t nextFreePiece(int32_t from, int32_t start);
  static int32_t prevFreePiece(int32_t from, int32_t start);
  static bool hasAtMostOneFreePiece();
  static void updateCodeMinigame();
  static void paintCodeMinigameScreen(javax_microedition_lcdui_Graphics* g);
  static void paintCodeMinigame(javax_microedition_lcdui_Graphics* g, bool unused);
  // The minigames' board values, kept in minigameValues in this order.
  int32_t& gridColumn() { return minigameValues[0]; }
  int32_t& gridRow() { return minigameValues[1]; }
  int32_t& gridPicking() { return minigameValues[2]; }     // 1 while a tray piece is chosen
  int32_t& gridTrayCursor() { return minigameValues[3]; }  // piece 0..8, -1 none
  int32_t& gridNextPiece() { return minigameValues[4]; }   // the free piece offered next
  int32_t& lockTarget() { return minigameValues[5]; }      // column x 100 + value
  int32_t& lockSymbols() { return minigameValues[6]; }     // byte i: column i's symbol 0..8
  int32_t& lockColumn() { return minigameValues[7]; }
  int32_t& lockValue() { return minigameValues[8]; }
  int32_t& lockSolved() { return minigameValues[9]; }      // bit i: column i entered
};
