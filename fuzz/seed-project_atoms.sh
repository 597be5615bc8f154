#!/usr/bin/env bash
# Seeds the atom layer's corpus with the golden project files.
cp "$(dirname "$0")"/../tests/ref/project_file/*.tpj "$1/" 2>/dev/null || true
