# The type stubs written from the member table: valid Python, every member
# there with its arguments and a description.
import ast
import os
import subprocess
import sys

import orvane

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def test_stubs_cover_every_member_with_its_arguments(tmp_path):
    out = tmp_path / "__init__.pyi"
    subprocess.run(
        [sys.executable, os.path.join(ROOT, "scripts", "make-python-stubs.py"),
         os.path.join(ROOT, "src", "automation", "member_table.h"),
         os.path.join(ROOT, "bindings", "python", "member_descriptions.txt"), str(out)],
        check=True,
    )
    tree = ast.parse(out.read_text())
    gif = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Gif")
    functions = {}
    for node in gif.body:
        if isinstance(node, ast.FunctionDef) and not any(
            isinstance(d, ast.Attribute) and d.attr == "setter" for d in node.decorator_list
        ):
            functions[node.name] = node
    for name in orvane.member_names():
        assert name in functions, name
        node = functions[name]
        assert ast.get_docstring(node), name
        kind = orvane._lookup(name)
        if kind[1] >= 0:  # a method: its arguments after self
            assert len(node.args.args) - 1 == kind[1], name
        elif kind[2] > 0:  # a property with arguments names them in its description
            assert "[" in ast.get_docstring(node), name
