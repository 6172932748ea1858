"""Builds the Python package so that it carries its own copy of the library.

The library comes from $ORVANE_WHEEL_LIBRARY when that names a built
liborvane.so, else from a Release build in build/wheel made here with CMake
(as `make run` would make it). The type stubs are written from the member
table. Everything else is in pyproject.toml.
"""
import os
import shutil
import subprocess
import sys

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

ROOT = os.path.dirname(os.path.abspath(__file__))


def built_library():
    explicit = os.environ.get("ORVANE_WHEEL_LIBRARY")
    if explicit:
        return explicit
    build = os.path.join(ROOT, "build", "wheel")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DORVANE_TESTS=OFF", "-DORVANE_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
    # The library's own file: the target name `orvane` is also the client's file name.
    subprocess.run(["cmake", "--build", build, "--target", "liborvane.so"], check=True)
    return os.path.join(build, "liborvane.so")


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        package = os.path.join(self.build_lib, "orvane")
        shutil.copyfile(os.path.realpath(built_library()), os.path.join(package, "liborvane.so"))
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-python-stubs.py"),
                        os.path.join(ROOT, "src", "automation", "member_table.h"),
                        os.path.join(ROOT, "bindings", "python", "member_descriptions.txt"),
                        os.path.join(package, "__init__.pyi")], check=True)


class BinaryDistribution(Distribution):
    """The package holds a compiled library, so its wheel is for this platform only."""

    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithLibrary}, distclass=BinaryDistribution)
