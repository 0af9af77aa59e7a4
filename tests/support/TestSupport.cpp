// Shared helpers for the test binaries live in this folder.
namespace hvq::testing {
int supportLinked = 1;
}
