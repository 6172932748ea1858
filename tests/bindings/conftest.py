# Makes the package importable when pytest is run by hand from the source tree;
# under ctest PYTHONPATH and ORVANE_LIBRARY already point at the build.
import os
import sys

_BINDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bindings", "python")
if os.path.abspath(_BINDING) not in map(os.path.abspath, sys.path):
    sys.path.insert(0, os.path.abspath(_BINDING))
