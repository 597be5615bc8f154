// Anchors the subsystem library while its folders are still being filled.
namespace tessaplay {
int SubsystemsLinked() {
  return 1;
}
}  // namespace tessaplay
