// Keeps the window library linkable while no window exists yet.
namespace orbqz { void uiLibraryAnchor() {} }
