// The framework's view of CGame's game-screen operations: every one of them
// now lives with its own area (menus, in-game flow, HUD, hints, minigames,
// conversations).
