#pragma once
// Pravo: the promotion screen. A catalogue of pages (a title, an image or a
// list of rows, and a link) read from the promotion data file, browsed by
// keys and stylus, each page opening its link in the platform browser.
//
// All of the module's state is static (Pravo_Statics in the statics block);
// the module is a set of static operations. A Pravo object exists only in
// command mode, as the command listener.
//
// Files: Pravo.cpp (start-up, data file, loading, release),
// Pravo_catalogue.cpp (pages and links), Pravo_input.cpp (states, input,
// links, pause), Pravo_paint.cpp (drawing), Pravo_text.cpp (the bitmap font,
// word wrap, text table).

#include <cstdint>

#include "core/classlib/java_lang_Runnable.h"
#include "core/object.h"

class ByteArray;
class CGame;
class ObjectArray;
class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class javax_microedition_midlet_MIDlet;

// The command listener interface as the promotion screen's command mode
// answers it.
class PravoCommandListener {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_lcdui_CommandListener;
  virtual void commandAction(Object* command, Object* displayable) = 0;
};

class Pravo : public Object, public java_lang_Runnable, public PravoCommandListener {
 public:
  static constexpr uint16_t kClassId = cid::Pravo;

  // States.
  static constexpr int32_t kStateLoading = 0;
  static constexpr int32_t kStateBrowsing = 1;
  static constexpr int32_t kStateExit = 4;
  static constexpr int32_t kStatePaused = 5;
  static constexpr int32_t kStateLinkChosen = 6;
  static constexpr int32_t kStateDirectLink = 7;
  // Actions.
  static constexpr int32_t kActionUp = 21;
  static constexpr int32_t kActionDown = 32;
  static constexpr int32_t kActionPreviousPage = 23;
  static constexpr int32_t kActionNextPage = 24;
  static constexpr int32_t kActionChoose = 25;
  static constexpr int32_t kActionBack = 26;
  static constexpr int32_t kActionTapChoose = 27;
  // Page kinds.
  static constexpr int32_t kKindLink = 4;
  static constexpr int32_t kKindMain = 5;
  static constexpr int32_t kKindList0 = 6;
  static constexpr int32_t kKindList1 = 7;
  static constexpr int32_t kKindCode = 8;
  static constexpr int32_t kKindExtra = 9;

  void* queryInterface(int32_t interfaceId) override;
  void run() override {}
  void commandAction(Object* command, Object* displayable) override;
  void initFields() {}
  void construct() { Object::construct(); }

  // ---- Start-up, data file, loading (Pravo.cpp) ----------------------------
  static void staticInit();
  static void init(javax_microedition_midlet_MIDlet* midlet, CGame* canvas, int32_t width, int32_t height,
                   Object* commandTarget);
  static void initNoTarget(javax_microedition_midlet_MIDlet* midlet, CGame* canvas, int32_t width, int32_t height);
  static void enter(String* message, int32_t language);
  static void start(String* message, int32_t language);
  static void loadStep(int32_t step);
  static bool openDataFile();
  static ByteArray* readDataEntry(int32_t n);
  // Entry readers over the module's read cursor; past the entry's end they
  // give 0 or null and leave the cursor at the end.
  static int32_t readU16(ByteArray* entry);
  static ByteArray* readByteArray(ByteArray* entry);
  static javax_microedition_lcdui_Image* readImage(ByteArray* entry);
  static ObjectArray* readStringArray(ByteArray* entry);
  static String* readString(ByteArray* entry);
  static String* getText(int32_t n);
  static javax_microedition_lcdui_Image* recolourPng(ByteArray* bytes, int32_t offset, int32_t length,
                                                     int32_t paletteIndex, int32_t rgb);
  static void releaseResources(bool all);

  // ---- Catalogue and links (Pravo_catalogue.cpp) ----------------------------
  static void readCatalogue();
  static bool isAvailable();
  static int32_t countAvailablePages();
  static int32_t firstAvailablePage();
  static bool findDirectLink();
  static void openDirectLinkPage();
  static bool checkPropertyValue(String* value, int32_t flags);
  static String* extractLinkField(String* value, String* key, String* templ);
  static void buildItemLink(int32_t page, String* key, int32_t flags, int32_t propertyKey, String* templ);
  static void buildItemList(int32_t list, ObjectArray* keys, int32_t lastText, int32_t propertyKey);
  static void prepareExtraText();
  static String* addLanguageParameter(String* link);
  // The text of item i of a list with n keys.
  static int32_t listItemText(int32_t list, int32_t item);

  // ---- States and input (Pravo_input.cpp) ----------------------------------
  static bool update(int32_t action);
  static int32_t hitTest(int32_t x, int32_t y);
  static void setPaused(bool pause);
  static void openLink();
  static void enterPage();
  static void recordVisit();
  // The stylus steps of the touch layer (view coordinates).
  static void pointerPressed(int32_t x, int32_t y);
  static void pointerDragged(int32_t x, int32_t y);
  static void pointerReleased(int32_t x, int32_t y);
  // A link the platform browser may be given: http or https, no control
  // characters, no spaces.
  static bool isOpenableLink(String* link);

  // ---- Painting (Pravo_paint.cpp) ------------------------------------------
  static void paint(javax_microedition_lcdui_Graphics* g);
  static void paintPage(javax_microedition_lcdui_Graphics* g);
  static void layoutButton();
  static void paintButton(javax_microedition_lcdui_Graphics* g);
  static void paintSoftKeys(javax_microedition_lcdui_Graphics* g);
  static void drawArrow(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour,
                        bool vertical, bool reversed);
  static void paintProgressBar(javax_microedition_lcdui_Graphics* g, int32_t y, int32_t width, int32_t step,
                               int32_t steps);
  static void fillGradient(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t topColour, int32_t bottomColour, bool mirrored);

  // ---- Text rendering (Pravo_text.cpp) -------------------------------------
  static int32_t getGlyphMetric(int32_t c, int32_t m);
  static void drawString(String* text, javax_microedition_lcdui_Graphics* g, int32_t width, int32_t x, int32_t y,
                         int32_t anchor);
  static void drawText(int32_t n, javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t anchor);
  static void drawStringAt(String* text, javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t anchor);
  // Measures text n (nothing drawn): textWidth and textHeight.
  static void measureText(int32_t n);
  static void breakLines(String* text, int32_t maxWidth, int32_t ignored, bool allowBar);
  static String* formatText(String* text, int32_t width, int32_t maxLines, bool normalise);
  static String* normaliseText(String* text);
  static String* stripBars(String* text);
  static void rewrapTexts();
};
