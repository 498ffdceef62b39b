// Keeps the SDL library non-empty while its folder fills up.
namespace gr { void SdlLibraryAnchor() {} }
