// Keeps the test support library linkable before any helper exists.
namespace orbqz::test { void supportAnchor() {} }
