// Keeps the game library non-empty while its folders fill up.
namespace gr { void GameLibraryAnchor() {} }
