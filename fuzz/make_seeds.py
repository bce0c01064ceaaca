#!/usr/bin/env python3
"""Writes small valid inputs for every fuzz target: make_seeds.py OUT makes OUT/<target>/..."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ASE = """*SCENE { *SCENE_LASTFRAME 20 *SCENE_FRAMESPEED 30 *SCENE_TICKSPERFRAME 160 }
*MATERIAL_LIST { *MATERIAL_COUNT 1
 *MATERIAL 0 { *MATERIAL_NAME "skin" *MATERIAL_DIFFUSE 0.5 0.5 0.5 *MATERIAL_TRANSPARENCY 0
  *MAP_DIFFUSE { *BITMAP "C:\\maps\\t.bmp" *UVW_U_TILING 1 *UVW_V_TILING 1 }
  *NUMSUBMTLS 1 *SUBMATERIAL 0 { *MATERIAL_NAME "sub" } } }
*HELPEROBJECT { *NODE_NAME "hip"
 *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 } }
*HELPEROBJECT { *NODE_NAME "arm" *NODE_PARENT "hip"
 *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 20 }
 *TM_ANIMATION { *CONTROL_POS_TRACK { *CONTROL_POS_SAMPLE 0 0 0 20 *CONTROL_POS_SAMPLE 3200 5 0 20 }
  *CONTROL_ROT_TRACK { *CONTROL_ROT_SAMPLE 0 1 0 0 0 *CONTROL_ROT_SAMPLE 3200 0 1 0 0.8 }
  *CONTROL_SCALE_TRACK { *CONTROL_SCALE_SAMPLE 0 1 1 1 0 0 1 0 } } }
*GEOMOBJECT { *NODE_NAME "body"
 *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }
 *MESH { *MESH_NUMVERTEX 4 *MESH_NUMFACES 2
  *MESH_VERTEX_LIST { *MESH_VERTEX 0 -10 0 0 *MESH_VERTEX 1 10 0 0 *MESH_VERTEX 2 10 0 30 *MESH_VERTEX 3 -10 0 30 }
  *MESH_PHYSIQUE_LIST {
   *MESH_PHYSIQUE_VERTEX 0 -10 0 0 *MESH_PHY_RIGID "hip"
   *MESH_PHYSIQUE_VERTEX 1 10 0 0 *MESH_PHY_RIGID "hip"
   *MESH_PHYSIQUE_VERTEX 2 10 0 30 *MESH_PHY_RIGIDBLEND "hip" 0.5 "arm" 0.5
   *MESH_PHYSIQUE_VERTEX 3 -10 0 30 *MESH_PHY_RIGID "arm" }
  *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 *MESH_MTLID 0 *MESH_FACE 1: A: 0 B: 2 C: 3 *MESH_MTLID 0 }
  *MESH_NUMTVERTEX 4
  *MESH_TVERTLIST { *MESH_TVERT 0 0 0 0 *MESH_TVERT 1 1 0 0 *MESH_TVERT 2 1 1 0 *MESH_TVERT 3 0 1 0 }
  *MESH_NUMTVFACES 2 *MESH_TFACELIST { *MESH_TFACE 0 0 1 2 *MESH_TFACE 1 0 2 3 }
  *MESH_NORMALS { *MESH_FACENORMAL 0 0 -1 0 *MESH_VERTEXNORMAL 0 0 -1 0 *MESH_VERTEXNORMAL 1 0 -1 0
   *MESH_VERTEXNORMAL 2 0 -1 0 *MESH_FACENORMAL 1 0 -1 0 *MESH_VERTEXNORMAL 0 0 -1 0
   *MESH_VERTEXNORMAL 2 0 -1 0 *MESH_VERTEXNORMAL 3 0 -1 0 } }
 *MATERIAL_REF 0 }
"""

# A closed box for the collision bound: two triangles per side.
def box_ase():
    c = [(x, y, z) for z in (0, 10) for y in (0, 10) for x in (0, 10)]
    faces = [(0, 2, 1), (1, 2, 3), (4, 5, 6), (5, 7, 6), (0, 1, 4), (1, 5, 4),
             (2, 6, 3), (3, 6, 7), (0, 4, 2), (2, 4, 6), (1, 3, 5), (3, 7, 5)]
    s = "*GEOMOBJECT { *NODE_NAME \"box\"\n *NODE_TM { *TM_ROW0 1 0 0 *TM_ROW1 0 1 0 *TM_ROW2 0 0 1 *TM_ROW3 0 0 0 }\n"
    s += " *MESH { *MESH_NUMVERTEX 8 *MESH_NUMFACES 12\n  *MESH_VERTEX_LIST {\n"
    s += "".join("   *MESH_VERTEX %d %d %d %d\n" % (i, *v) for i, v in enumerate(c)) + "  }\n  *MESH_FACE_LIST {\n"
    s += "".join("   *MESH_FACE %d: A: %d B: %d C: %d\n" % (i, *f) for i, f in enumerate(faces))
    return s + "  } } }\n"

def zip_archive(entries):
    local, central = b"", b""
    for name, data, deflate in entries:
        packed = zlib.compress(data, 9)[2:-4] if deflate else data
        crc = zlib.crc32(data)
        head = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8 if deflate else 0, 0, 0, crc,
                           len(packed), len(data), len(name), 0)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8 if deflate else 0, 0, 0,
                               crc, len(packed), len(data), len(name), 0, 0, 0, 0, 0, len(local)) + name
        local += head + name + packed
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(local), 0)
    return local + central + end

def bmp(width, height, bits):
    row = (width * bits // 8 + 3) & ~3
    table = bytes(i % 256 for i in range(4 * 4)) if bits == 8 else b""
    offset = 54 + len(table)
    pixels = bytes((x * 31 + 7) % 256 for x in range(row * height))
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 0, 0, 4 if bits == 8 else 0, 0)
    return head + info + table + pixels

def wav(fmt, channels, bits, frames, block_align=None, extra=b""):
    rate = 22050
    if fmt == 1:
        block_align = channels * bits // 8
        data = bytes((i * 13) % 256 for i in range(frames * block_align))
    else:
        data = bytes((i * 13) % 256 for i in range(block_align * 2))
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * block_align, block_align, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body

# JPEGs come from libjpeg itself, through a throw-away program: grey, colour and progressive.
JPEG_MAKER = r"""
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
int main(int, char** argv) {
    jpeg_compress_struct c; jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    FILE* f = std::fopen(argv[1], "wb");
    jpeg_stdio_dest(&c, f);
    c.image_width = std::atoi(argv[2]); c.image_height = std::atoi(argv[3]);
    c.input_components = std::atoi(argv[4]);
    c.in_color_space = c.input_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    if (std::atoi(argv[5])) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[64 * 3];
    for (unsigned y = 0; y < c.image_height; ++y) {
        for (unsigned x = 0; x < c.image_width * c.input_components; ++x) row[x] = (x * 29 + y * 53) & 255;
        JSAMPROW r = row; jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c); std::fclose(f); jpeg_destroy_compress(&c);
}
"""

def jpeg(out):
    with tempfile.TemporaryDirectory() as tmp:
        source, program = os.path.join(tmp, "j.cpp"), os.path.join(tmp, "j")
        with open(source, "w") as f:
            f.write(JPEG_MAKER)
        subprocess.run(["c++", source, "-o", program, "-ljpeg"], check=True)
        for name, args in (("gray.jpg", "8 8 1 0"), ("colour.jpg", "16 8 3 0"), ("progressive.jpg", "9 7 3 1")):
            path = os.path.join(tmp, name)
            subprocess.run([program, path, *args.split()], check=True)
            with open(path, "rb") as f:
                write(out, "texture", name, b"\x01" + f.read())

def write(out, target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)

def main():
    out = sys.argv[1]
    write(out, "archive", "two.zip", zip_archive([(b"a.txt", b"hello hello hello", False),
                                                  (b"Dir/B.ase", ASE.encode(), True)]))
    write(out, "archive", "empty.zip", zip_archive([]))
    write(out, "scanner", "words", b"\x08\x06*speed\x0e%d %s %f %x %s" +
          b"*speed 12 name 0.5 ff \"quoted word\" \\\" tail\tx\r\ny")
    write(out, "scanner", "param", b"\x03\x04*pos\x08%f %f %f*pos 1.5 -2 3e2* *rot 4")
    write(out, "ase", "scene.ase", ASE)
    write(out, "ase", "box.ase", box_ase())
    write(out, "model", "scene.ase", ASE)
    write(out, "description", "d.txt", "loadmodel a.ase\naddmotion walk 0 10\naddmotion run 5 9\nend\n")
    write(out, "bound", "box.ase", box_ase())
    write(out, "bound", "scene.ase", ASE)
    write(out, "script", "startup.txt",
          "[ title ]\n// the title\nCreateObject camera \"*pos 0 50 -200 *target 0 0 0\"\n"
          "CreateObject menu \"*target game\"\nPlayStreamLoop title.wav\nStopStream\n"
          "[ game ]\nResetObject\nCreateObject ground \"*model g.ase\"\n")
    write(out, "texture", "rgb.bmp", b"\x00" + bmp(3, 2, 24))
    write(out, "texture", "rgba.bmp", b"\x00" + bmp(2, 2, 32))
    write(out, "texture", "palette.bmp", b"\x00" + bmp(5, 3, 8))
    jpeg(out)
    write(out, "wav", "pcm8.wav", wav(1, 1, 8, 20))
    write(out, "wav", "pcm16s.wav", wav(1, 2, 16, 20))
    write(out, "wav", "adpcm_mono.wav", wav(17, 1, 4, 0, 36, struct.pack("<HH", 2, 65)))
    write(out, "wav", "adpcm_stereo.wav", wav(17, 2, 4, 0, 72, struct.pack("<HH", 2, 65)))

main()
