#!/usr/bin/env bash
# Fails when clang-format would change any C++ file of the repository.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
git ls-files -z -- '*.cpp' '*.hpp' '*.inl' | xargs -0 -r clang-format --dry-run -Werror
echo "clang-format: all files formatted"
