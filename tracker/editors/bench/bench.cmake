# pattern-editor-bench: key to screen update in the pattern editor, on a scripted machine.
# Included by the editors' tests folder, since it runs the editor as their harness does.
quell_program(pattern-editor-bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pattern_editor_bench.cpp
  DEPS tracker program_test_support)

# quell-key-latency: the same in the real terminal path (the built quell in a pseudo-terminal).
quell_program(quell-key-latency
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_latency.cpp
  DEPS util)
