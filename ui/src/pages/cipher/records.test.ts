import { describe, expect, it } from "vitest";
import {
  SM2_DECRYPT_DEFAULTS,
  SM2_ENCRYPT_DEFAULTS,
  SM4_CBC_EMPTY,
  SM4_DECRYPT_DEFAULTS,
  SM4_ECB_EMPTY,
  SM4_ENCRYPT_DEFAULTS,
  sm2DecryptRecord,
  sm2EncryptRecord,
  sm4EncryptCheck,
  sm4Record,
} from "@/pages/cipher/records";
import { withoutAbsent } from "@/lib/page";

// What goes over the bridge: absent fields vanish, the rest keep their order.
const sent = (record: Record<string, unknown>) => JSON.parse(JSON.stringify(withoutAbsent(record)));
const entries = (record: Record<string, unknown>) => Object.entries(sent(record));

describe("SM2 records", () => {
  it("encryption: its card's numbers, the public key only, in the sending order", () => {
    expect(entries(sm2EncryptRecord(SM2_ENCRYPT_DEFAULTS, "hi", "04ab"))).toEqual([
      ["input_format", 2],
      ["output_format", 0],
      ["algorithm_type", 0],
      ["source_string", "hi"],
      ["public_key", "04ab"],
      ["public_key_format", 0],
    ]);
  });

  it("decryption: its card's numbers, the private key only", () => {
    const card = { inputFormat: "base64", outputFormat: "hex", keyFormat: "base64", order: "c1c3c2" } as const;
    expect(entries(sm2DecryptRecord(card, "QUJD", "k"))).toEqual([
      ["input_format", 1],
      ["output_format", 0],
      ["algorithm_type", 1],
      ["source_string", "QUJD"],
      ["private_key", "k"],
      ["private_key_format", 1],
    ]);
    expect(sent(sm2DecryptRecord(SM2_DECRYPT_DEFAULTS, "00", "k"))).toMatchObject({ input_format: 0, output_format: 2 });
  });
});

describe("SM4 records", () => {
  it("CBC carries the IV with the key's format", () => {
    expect(entries(sm4Record({ ...SM4_ENCRYPT_DEFAULTS, keyFormat: "hex" }, "t", "k", "v"))).toEqual([
      ["input_format", 2],
      ["output_format", 0],
      ["sm4_algorithm_type", 0],
      ["source_string", "t"],
      ["iv", "v"],
      ["iv_format", 0],
      ["key", "k"],
      ["key_format", 0],
    ]);
  });

  it("ECB holds neither iv nor iv_format, even with an IV typed", () => {
    expect(entries(sm4Record({ ...SM4_DECRYPT_DEFAULTS, mode: "ecb" }, "00", "k", "v"))).toEqual([
      ["input_format", 0],
      ["output_format", 2],
      ["sm4_algorithm_type", 1],
      ["source_string", "00"],
      ["key", "k"],
      ["key_format", 2],
    ]);
  });

  it("never-typed fields are left out, typed-then-emptied ones go as empty texts", () => {
    expect(sent(sm4Record(SM4_DECRYPT_DEFAULTS, undefined, "", undefined))).toEqual({
      input_format: 0,
      output_format: 2,
      sm4_algorithm_type: 0,
      iv_format: 2,
      key: "",
      key_format: 2,
    });
  });
});

describe("SM4 encryption check", () => {
  it.each([
    ["cbc", "t", "k", "v", null],
    ["cbc", "t", "k", undefined, SM4_CBC_EMPTY],
    ["cbc", "t", "k", "", SM4_CBC_EMPTY],
    ["cbc", "", "k", "v", SM4_CBC_EMPTY],
    ["cbc", "t", undefined, "v", SM4_CBC_EMPTY],
    ["cbc", " ", " ", " ", null],
    ["ecb", "t", "k", undefined, null],
    ["ecb", "t", "", "v", SM4_ECB_EMPTY],
    ["ecb", undefined, "k", "v", SM4_ECB_EMPTY],
  ] as const)("%s text=%j key=%j iv=%j", (mode, text, key, iv, problem) => {
    expect(sm4EncryptCheck(mode, text, key, iv)).toBe(problem);
  });
});
