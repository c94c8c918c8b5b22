/*
 * Holds the fixed user-interface texts as six language rows of nine texts each. initLocalizedTexts
 * picks a row from a platform language id, and getLocalizedText returns one text of that row by
 * index. The chosen row and its column number live in two globals, which start on the English row,
 * so lookups made before initLocalizedTexts return English.
 */
#include <cstdint>

#include "device/shell/shell.h"

namespace {

// kLocalizedLanguages from shell.h fixes the row count, and the table below must supply exactly
// that many rows.
constexpr int32_t kLanguages = kLocalizedLanguages;
// Nine slots per language. Slot 6 is the wait text used by showPleaseWaitScreen, and slot 7
// carries a %.2f conversion for a number.
constexpr int32_t kTexts = 9;

// Columns: English, Czech, German, Spanish, French, Portuguese.
const char16_t* const kLocalizedTexts[kLanguages][kTexts] = {
    // English
    {
        u"Game installed.\nDo you want to launch it?",
        u"Could not launch the game.\nPlease launch it from Games folder.",
        u"Notice",
        u"Are you sure you want to quit?",
        u"Could not free the required memory to run the game.\nPlease try closing all running applications and launch the game again.",
        u"Do you want to keep your saved data?",
        u"Please wait",
        u"Cannot install the game. You need at least %.2f MB of free storage space on the device to install the game.",
        u"Do you want to connect to the Internet?",
    },
    // Czech
    {
        u"Hra nainstalov\u00e1na.\nChce\u0161 ji spustit?",
        u"Nepodarilo se spustit hru.\nSpust ji z adres\u00e1re her.",
        u"Pozn\u00e1mka",
        u"Chce\u0161 doopravdy skoncit?",
        u"Uvolnen\u00ed potrebn\u00e9 pameti se nezdarilo.\nZkus zavr\u00edt v\u0161echny aplikace a spustit hru znovu.",
        u"Chce\u0161 zachovat sv\u00e1 ulo\u017een\u00e1 data?",
        u"Please wait",
        u"Nelze nainstalovat hru. Potrebuje\u0161 alespon %.2f MB voln\u00e9ho m\u00edsta v telefonu pro instalaci hry.",
        u"Do you want to connect to the Internet?",
    },
    // German
    {
        u"Das Spiel ist installiert.\nM\u00f6chtest du es jetzt starten?",
        u"Spiel konnte nicht gestartet werden.\nVersuche, es vom Spiele-Ordner aus zu starten.",
        u"Hinweis",
        u"Wirklich beenden?",
        u"Es gibt nicht gen\u00fcgend freien Speicherplatz f\u00fcr das Spiel.\nBeende bitte alle Anwendungen und starte das Spiel erneut.",
        u"M\u00f6chtest du deine gespeicherten Daten behalten?",
        u"Bitte warten",
        u"Cannot install the game. You need at least %.2f of free storage space.",
        u"M\u00f6chtest du eine Internetverbindung herstellen?",
    },
    // Spanish
    {
        u"Juego instalado.\n\u00bfQuieres ejecutarlo ahora?",
        u"No se pudo ejecutar el juego.\nPor favor ejecutalo desde la carpeta Juegos o Games.",
        u"Advertencia",
        u"\u00bfEstas seguro que quieres salir?",
        u"No se ha podido liberar el espacio de memoria requerido para ejecutar el juego.\nPor favor, intenta cerrar todas las aplicaciones y vuelve a abrir el juego.",
        u"\u00bfQuieres conservar tus datos guardados?",
        u"Aguarde",
        u"No puedo instalar el juego. Usted necesita de por lo menos %.2f MB de espacio de almecenamiento libre en el tel\u00e9fono para poder instalarlo.",
        u"\u00bfQuieres conectarte a internet",
    },
    // French
    {
        u"Jeu install\u00e9.\nLancer le jeu?",
        u"Impossible de lancer le jeu.\nVeuillez le lancer \u00e0 partir du dossier Jeux.",
        u"Avertissement",
        u"Etes-vous s\u00fbr de vouloir quitter?",
        u"Impossible de lib\u00e9rer la m\u00e9moire requise pour lancer le jeu.\nFermez toutes les applications en cours et relancez le jeu.",
        u"Voulez-vous conserver les donn\u00e9es sauvegard\u00e9es?",
        u"Merci de patienter",
        u"Cannot install the game. You need at least %.2f of free storage space.",
        u"Voulez-vous vous connecter \u00e0 Internet?",
    },
    // Portuguese
    {
        u"Jogo instalado.\nDeseja inici\u00e1-lo?",
        u"N\u00e3o foi poss\u00edvel iniciar o jogo.\nFavor inici\u00e1-lo da pasta de jogos.",
        u"Aviso",
        u"Tenz a certeza que queres sair?",
        u"N\u00e3o foi possivel obter a mem\u00f3ria requerida para que o jogo funcione.\nPor favor, tenta fechar todas as aplica\u00e7\u00f5es e inicia o jogo de novo.",
        u"Queres manter os teus dados guardados?",
        u"Aguarde",
        u"Cannot install the game. You need at least %.2f of free storage space.",
        u"Queres ligar-te \u00e0 Internet?",
    },
};

// Points at the English row until initLocalizedTexts runs, so getLocalizedText never reads an
// unset pointer.
const char16_t* const* g_localizedTexts = kLocalizedTexts[0];
int32_t g_localizedLanguage = 0;

}  // namespace

void initLocalizedTexts(int32_t languageId) {
  int32_t column = 0;
  // Only five ids choose a non-English row; every other id, including 0 and negative values, falls
  // to column 0. For example, id 7 selects column 2 (the German row), and id 9 selects English.
  switch (languageId) {
    case 5:
      column = 1;
      break;
    case 7:
      column = 2;
      break;
    case 10:
      column = 3;
      break;
    case 12:
      column = 4;
      break;
    case 22:
      column = 5;
      break;
    default:
      column = 0;
      break;
  }
  // The stored value is the column, not the id passed in: initLocalizedTexts(12) makes
  // localizedLanguage() return 4.
  g_localizedLanguage = column;
  g_localizedTexts = kLocalizedTexts[column];
}

int32_t localizedLanguage() { return g_localizedLanguage; }

const char16_t* getLocalizedText(int32_t index) {
  // An index outside 0..8, or a null slot, gives the literal text u"NULL" instead of a null
  // pointer, so callers always get something they can show. For example, getLocalizedText(9)
  // returns u"NULL".
  if (index < 0 || index >= kTexts || !g_localizedTexts[index]) return u"NULL";
  return g_localizedTexts[index];
}
