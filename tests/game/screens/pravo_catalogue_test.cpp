// The promotion catalogue: the links the properties give the pages and
// rows, availability, the direct link, the language parameter and the main
// page's extra text.
#include <gtest/gtest.h>

#include "platform/headless/headless_window.h"
#include "platform/window.h"
#include "tests/game/screens/pravo_fixture.h"

namespace {

using namespace promotest;

class PravoCatalogue : public PravoTest {
 protected:
  // Wraps extractLinkField, passing a null argument on as a null String so the null cases can be
  // checked.
  std::string field(const char* value, const char* key, const char* templ) {
    auto s = [](const char* t) { return t ? newStringFromCString(t) : nullptr; };
    return text(Pravo::extractLinkField(s(value), s(key), s(templ)));
  }
  // Gives "<out>" when the list has no link array or the row is past its end, so a wrong row count
  // shows up as a mismatch rather than a bad read.
  std::string rowLink(int32_t list, int32_t row) {
    ObjectArray* a = pravo().listLinks[list];
    return a && row < a->length ? text(static_cast<String*>(a->elements()[row])) : "<out>";
  }
  // Replaces the value of the first pair with this key in place, keeping its position; appends the
  // pair when no key matches.
  static Props with(Props props, const std::string& key, const std::string& value) {
    for (auto& [k, v] : props) {
      if (k == key) {
        v = value;
        return props;
      }
    }
    props.emplace_back(key, value);
    return props;
  }
  static Props without(Props props, const std::string& key) {
    // Removes every pair with this key.
    std::erase_if(props, [&](const auto& p) { return p.first == key; });
    return props;
  }
};
NF_MOVING_HEAP_SUITE(PravoCatalogue);

TEST_P(PravoCatalogue, FieldExtraction) {
  struct Case {
    const char* value;
    const char* key;
    const char* templ;
    std::string expected;
  } cases[] = {
      {"A=x;B=y", "B", "http://h/$ITEM$/", "http://h/y/"},
      {"A=x;B=y", "A", "  http://h/$ITEM$/  ", "http://h/x/"},
      {"A= x ", "A", "http://h/$ITEM$", "http://h/x"},
      {"A=x", "A", "http://fixed/", "http://fixed/"},  // no tag: the template itself
      {"A=x", "C", "http://h/$ITEM$", ""},             // key absent
      {"A=x", "A", "   ", ""},                         // empty template
      {"A=", "A", "http://h/$ITEM$", ""},
      {"A=0;B=y", "A", "http://h/$ITEM$", ""},         // constant 21
      {"A=property value empty", "A", "http://h/$ITEM$", ""},
      {"A=off", "A", "http://h/$ITEM$", "off"},        // returned as it is, then fails validity
      {"CODE=42;A=x", "CODE", "http://h/$ITEM$", "42"},
      {nullptr, "A", "t", ""},
      {"A=x", nullptr, "t", ""},
      {"A=x", "A", nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(field(c.value, c.key, c.templ), c.expected) << (c.value ? c.value : "null") << " " << (c.key ? c.key : "");
  }
}

TEST_P(PravoCatalogue, ValidityOfPropertyValues) {
  // Values are trimmed and compared without case: blank, off, 0 and the empty marker are invalid.
  // 00 passes because only an exact 0 is refused, and a null value is invalid.
  struct Case {
    const char* value;
    bool valid;
  } cases[] = {{"http://x", true}, {"  ", false}, {"", false}, {"Off", false}, {" oFF ", false},
               {"0", false},       {"PROPERTY VALUE EMPTY", false}, {"00", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Pravo::checkPropertyValue(newStringFromCString(c.value), 7), c.valid) << c.value;
  }
  EXPECT_FALSE(Pravo::checkPropertyValue(nullptr, 7));
}

TEST_P(PravoCatalogue, StandardCatalogueOffersEveryPageWithItsLink) {
  // Pages 0 to 2 are link pages with their own links, while page 3 of kind 5 and page 6 of kind 8
  // both take the main link.
  startStandard();
  ASSERT_TRUE(pravo().enabled);
  EXPECT_TRUE(Pravo::isAvailable());
  EXPECT_EQ(pravo().availablePageCount, 7);
  EXPECT_EQ(link(0), "http://games.example.com/alpha/");
  EXPECT_EQ(link(2), "http://games.example.com/gamma/");
  EXPECT_EQ(link(3), "http://games.example.com/");  // kind 5: the main link
  EXPECT_EQ(link(6), "http://games.example.com/");  // kind 8
  EXPECT_EQ(rowLink(0, 0), "http://games.example.com/one/");
  // A row whose key has no field of its own falls back to the main link.
  EXPECT_EQ(rowLink(0, 2), "http://games.example.com/");
  EXPECT_EQ(rowLink(1, 1), "http://games.example.com/");  // the key of constant 31
  for (int32_t p : {0, 1, 2}) EXPECT_EQ(pravo().pageKinds->elements()[p], Pravo::kKindLink);
  EXPECT_EQ(pravo().pageKinds->elements()[3], 0);
  EXPECT_EQ(pravo().listRowCounts->elements()[0], 3);
  // Every key's text: the last text of the list + 1 + i - n.
  EXPECT_EQ(pravo().listTextIndex[0]->elements()[0], pravo().listFirstText[0]);
  // The third and last key of list 1 takes the list's last text.
  EXPECT_EQ(pravo().listTextIndex[1]->elements()[2], pravo().listLastText[1]);
}

TEST_P(PravoCatalogue, InvalidLinksSwitchPagesAndRowsOff) {
  // ALPHA's OfF and GAMMA's 0 are refused whatever their case, BETA stays; list A's only field is
  // off, and list B's property is empty.
  Props props = standardProps();
  props = with(props, "Promo-Pages", "ALPHA=OfF;BETA=beta;GAMMA=0");
  props = with(props, "Promo-List-A", "A1=off");  // A2 has no field
  props = with(props, "Promo-List-B", "");
  props = with(props, "Promo-Main-Keys", "MAIN=all;BL=extra");  // no code, no AL
  start(standardFile().build(), props);
  EXPECT_FALSE(available(0));
  EXPECT_TRUE(available(1));
  EXPECT_FALSE(available(2));
  EXPECT_TRUE(available(pravo().kind5Page));
  EXPECT_FALSE(available(pravo().list0Page));  // every key failed
  EXPECT_TRUE(available(pravo().list1Page));   // HOME and BL
  // List 1 keeps two rows, and its first row shows item 1, so item 0 was dropped from the rows.
  EXPECT_EQ(pravo().listRowCounts->elements()[1], 2);
  EXPECT_EQ(pravo().listItemIndex[1]->elements()[0], 1);
  // With no code key among the main keys the kind-8 page is off, leaving page 1, the kind-5 page
  // and list 1's page: three in all.
  EXPECT_FALSE(available(pravo().kind8Page));
  EXPECT_EQ(pravo().availablePageCount, 3);
}

TEST_P(PravoCatalogue, WithoutAMainLinkOnlyTheLinkPagesRemain) {
  // Dropping the main link leaves mainLink empty and turns off the kind-5 and kind-8 pages and
  // every row that relied on that link.
  start(standardFile().build(), without(standardProps(), "Promo-Main"));
  EXPECT_EQ(text(pravo().mainLink), "");
  EXPECT_TRUE(available(0));
  EXPECT_FALSE(available(pravo().kind5Page));
  EXPECT_TRUE(available(pravo().list0Page));  // A1 and A2 still
  EXPECT_EQ(pravo().listRowCounts->elements()[0], 2);
  EXPECT_EQ(pravo().listRowCounts->elements()[1], 1);  // B1; HOME is empty, BL has no main link
  EXPECT_FALSE(available(pravo().kind8Page));
}

TEST_P(PravoCatalogue, NoAvailablePageLeavesTheModuleOff) {
  // With only a template no key has a field, so nothing is available and the module stays
  // disabled.
  start(standardFile().build(), {{"Promo-Template", "http://h/$ITEM$"}});
  EXPECT_EQ(Pravo::countAvailablePages(), 0);
  EXPECT_FALSE(pravo().enabled);
  EXPECT_FALSE(Pravo::isAvailable());
}

TEST_P(PravoCatalogue, LanguageModeNumbersTheLinkPages) {
  PromoFile f = standardFile();
  // Thirteen link pages: K0..K11 plus SKIP, which has no field and so no link.
  f.catalogue.pageKeys.clear();
  std::string pages;
  for (int32_t i = 0; i < 12; ++i) {
    f.catalogue.pageKeys.push_back("K" + std::to_string(i));
    pages += "K" + std::to_string(i) + "=p" + std::to_string(i) + ";";
  }
  // SKIP takes page 1 and shifts K1..K11 one page on, so page 3 holds K2 and page 12 holds K11.
  f.catalogue.pageKeys.insert(f.catalogue.pageKeys.begin() + 1, "SKIP");
  Props props = with(standardProps(), "Promo-Pages", pages);
  props = with(props, "Promo-Template", "http://h/$ITEM$?x=1&lang=EN");
  start(f.build(), props);
  EXPECT_TRUE(pravo().languageMode);
  // Page 0 gets 01, page 3 gets 03 and page 12 gets 12, so the unavailable SKIP page takes no
  // number.
  EXPECT_EQ(link(0), "http://h/p0?x=1&lang=EN&n=01");
  EXPECT_FALSE(available(1));
  EXPECT_EQ(link(3), "http://h/p2?x=1&lang=EN&n=03");
  EXPECT_EQ(link(12), "http://h/p11?x=1&lang=EN&n=12");
  // The main page and the code page take the suffixes, without numbers.
  EXPECT_EQ(link(pravo().kind5Page), "http://games.example.com/?via=nf");
  EXPECT_EQ(link(pravo().kind8Page), "http://games.example.com/&code=1");
}

TEST_P(PravoCatalogue, LanguageParameterIsAddedAtSelection) {
  Props props = with(standardProps(), "Promo-Template", "http://h/$ITEM$?x&lang=EN");
  props = with(props, "Promo-Pages", "ALPHA=a;BETA=b;GAMMA=c");
  start(standardFile().build(), props);
  enterAndLoad(1);  // "DE"
  // The value after &lang= is replaced by the selected language, keeping what follows such as
  // &n=01; a link without &lang= gets &lang=DE appended, and an empty or short value is replaced
  // whole.
  struct Case {
    const char* link;
    std::string expected;
  } cases[] = {{"http://h/a?x&lang=EN&n=01", "http://h/a?x&lang=DE&n=01"},
               {"http://h/a", "http://h/a&lang=DE"},
               {"http://h/a&lang=", "http://h/a&lang=DE"},
               {"http://h/a&lang=E", "http://h/a&lang=DE"}};
  for (const Case& c : cases) {
    EXPECT_EQ(text(Pravo::addLanguageParameter(newStringFromCString(c.link))), c.expected) << c.link;
  }
  // Outside the language mode the link comes back unchanged.
  pravo().languageMode = 0;
  EXPECT_EQ(text(Pravo::addLanguageParameter(newStringFromCString("http://h/a"))), "http://h/a");
}

TEST_P(PravoCatalogue, ExtraPageFlagLeavesOnlyTheLinkPagesAndTheKind9Page) {
  PromoFile f = standardFile();
  // The flag leaves only the link pages and the kind-9 page, which takes the main link.
  f.catalogue.extraPage = 1;
  start(f.build(), standardProps());
  EXPECT_TRUE(available(0));
  for (int32_t page : {pravo().kind5Page, pravo().list0Page, pravo().list1Page, pravo().kind8Page}) {
    EXPECT_FALSE(available(page)) << page;
  }
  EXPECT_TRUE(available(pravo().kind9Page));
  EXPECT_EQ(link(pravo().kind9Page), "http://games.example.com/");
  EXPECT_EQ(pravo().listLinks[0]->length, 3);  // allocated, empty
  // Without a main link the kind-9 page has nothing to open.
  restart();
  start(f.build(), without(standardProps(), "Promo-Main"));
  EXPECT_FALSE(available(pravo().kind9Page));
}

// The direct link is offered whenever the descriptor holds its property,
// whatever the value; only a web link reaches the browser when it is opened,
// and the screen ends at the next update either way.
TEST_P(PravoCatalogue, DirectLink) {
  PromoFile f = standardFile();
  f.catalogue.languages = {"EN", "XX"};
  // Found needs XX among the catalogue languages and either a Promo-Direct property, whose value
  // is kept as it is, or main keys beginning DL=DL, which give the main link; DL with another
  // value, or DL=DL after another key, is not found.
  struct Case {
    const char* name;
    std::vector<std::string> languages;
    Props extra;
    bool found;
    std::string link;
    bool opened;
  } cases[] = {
      {"no language XX", {"EN"}, {{"Promo-Direct", "http://direct/"}}, false, "", false},
      {"direct property", {"EN", "XX"}, {{"Promo-Direct", "http://direct/"}}, true, "http://direct/", true},
      {"direct property off", {"EN", "XX"}, {{"Promo-Direct", "off"}}, true, "off", false},
      {"direct property 0", {"EN", "XX"}, {{"Promo-Direct", "0"}}, true, "0", false},
      {"direct property empty", {"EN", "XX"}, {{"Promo-Direct", ""}}, true, "", false},
      {"not a web link", {"EN", "XX"}, {{"Promo-Direct", "file:///etc/passwd"}}, true, "file:///etc/passwd", false},
      {"no direct property", {"EN", "XX"}, {}, false, "", false},
      {"tag twice", {"EN", "XX"}, {{"Promo-Main-Keys", "DL=DL;MAIN=all"}}, true, "http://games.example.com/", true},
      {"tag once", {"EN", "XX"}, {{"Promo-Main-Keys", "DL=xy;MAIN=all"}}, false, "", false},
      {"tag at the end", {"EN", "XX"}, {{"Promo-Main-Keys", "MAIN=all;DL=DL"}}, false, "", false},
  };
  for (const Case& c : cases) {
    f.catalogue.languages = c.languages;
    Props props = standardProps();
    for (const auto& [k, v] : c.extra) props = with(props, k, v);
    start(f.build(), props);
    EXPECT_EQ(Pravo::findDirectLink(), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(text(pravo().directLink), c.link) << c.name;
      // Opening moves to the direct-link state with the link pending; the first update keeps the
      // screen.
      Pravo::openDirectLinkPage();
      EXPECT_EQ(pravo().state, Pravo::kStateDirectLink);
      EXPECT_EQ(text(pravo().pendingLink), c.link);
      EXPECT_FALSE(Pravo::update(0));
      // Clears the headless record of opened links and answers yes to the platform's question, so
      // only the link check decides whether a URL opens.
      platform::headless::reset();
      platform::headless::setQuestionAnswer(platform::kAnswerYes);
      Pravo::paint(nullptr);  // the paint opens the pending link first
      // Only the http link is opened; off, 0, the empty value and the file link are not.
      EXPECT_EQ(platform::headless::openedUrls().size(), c.opened ? 1u : 0u) << c.name;
      EXPECT_TRUE(Pravo::update(0)) << c.name << ": the screen ends after the link";
    } else {
      Pravo::openDirectLinkPage();
      EXPECT_TRUE(Pravo::update(0)) << c.name;  // nothing found: the screen ends
    }
    // Each case starts again from a fresh module.
    restart();
  }
  platform::headless::reset();
}

TEST_P(PravoCatalogue, ExtraTextIsUpperCasedAndWrappedIntoTwoLinesAtMost) {
  // Text is upper-cased and a literal backslash-n becomes a line break, with a leading break
  // dropped; text that needs three lines, holds a brace, is empty or is off leaves extraText null.
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"plain", "new games", "NEW GAMES"},
      {"escape", "one\\ntwo", "ONE\nTWO"},
      {"leading escape", "\\none", "ONE"},
      {"three lines", "a\\nb\\nc", std::nullopt},
      {"brace", "a{b", std::nullopt},
      {"empty", "", std::nullopt},
      {"only off", "off", std::nullopt},
      // 8-pixel glyphs on an 800-pixel screen: 100 characters fill a line.
      {"wrapped at the space", std::string(60, 'a') + " " + std::string(60, 'b'),
       std::string(60, 'A') + "\n" + std::string(60, 'B')},
      {"no space to wrap at", std::string(120, 'a'), std::nullopt},
  };
  // 60 a's, a space and 60 b's make 121 characters, so the text breaks at the space into two lines
  // of 60; 120 a's have no space to break at and are refused.
  for (const Case& c : cases) {
    start(standardFile().build(), with(standardProps(), "Promo-Text", c.text));
    enterAndLoad();
    if (c.expected) {
      EXPECT_EQ(text(pravo().extraText), *c.expected) << c.name;
    } else {
      EXPECT_EQ(pravo().extraText.get(), nullptr) << c.name;
    }
    restart();
  }
}

}  // namespace
