# SPDX-License-Identifier: GPL-3.0-or-later
# tervalin_test_hooks: linked privately by the code that holds a way in for
# the end-to-end tests, which it compiles only under TERVALIN_TEST_HOOKS
# (#ifdef), so that a release program holds neither the code nor the name
# of the environment variable that would reach it.
add_library(tervalin_test_hooks INTERFACE)
if(TERVALIN_TEST_HOOKS)
  target_compile_definitions(tervalin_test_hooks INTERFACE TERVALIN_TEST_HOOKS)
endif()
