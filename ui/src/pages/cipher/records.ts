// The SM2 and SM4 request records as the cipher tabs send them.

import { isEmpty } from "@/lib/page";

export type DataFormatValue = "hex" | "base64" | "text";
export type Sm2OrderValue = "c1c2c3" | "c1c3c2";
export type Sm4ModeValue = "cbc" | "ecb";

export const DATA_FORMAT: Record<DataFormatValue, number> = { hex: 0, base64: 1, text: 2 };
export const SM2_ORDER: Record<Sm2OrderValue, number> = { c1c2c3: 0, c1c3c2: 1 };
export const SM4_MODE: Record<Sm4ModeValue, number> = { cbc: 0, ecb: 1 };

export const FORMAT_LABEL: Record<DataFormatValue, string> = { hex: "Hex编码", base64: "Base64编码", text: "无编码" };
export const ORDER_LABEL: Record<Sm2OrderValue, string> = { c1c2c3: "C1C2C3", c1c3c2: "C1C3C2" };
export const MODE_LABEL: Record<Sm4ModeValue, string> = { cbc: "CBC", ecb: "ECB" };

/** A field the user never typed into is undefined and leaves its key out of the call. */
export type Field = string | undefined;

export interface Sm2Card {
  inputFormat: DataFormatValue;
  outputFormat: DataFormatValue;
  keyFormat: DataFormatValue;
  order: Sm2OrderValue;
}

export interface Sm4Card {
  inputFormat: DataFormatValue;
  outputFormat: DataFormatValue;
  keyFormat: DataFormatValue;
  mode: Sm4ModeValue;
}

export const SM2_ENCRYPT_DEFAULTS: Sm2Card = { inputFormat: "text", outputFormat: "hex", keyFormat: "hex", order: "c1c2c3" };
export const SM2_DECRYPT_DEFAULTS: Sm2Card = { inputFormat: "hex", outputFormat: "text", keyFormat: "hex", order: "c1c2c3" };
export const SM4_ENCRYPT_DEFAULTS: Sm4Card = { inputFormat: "text", outputFormat: "hex", keyFormat: "text", mode: "cbc" };
export const SM4_DECRYPT_DEFAULTS: Sm4Card = { inputFormat: "hex", outputFormat: "text", keyFormat: "text", mode: "cbc" };

export function sm2EncryptRecord(card: Sm2Card, text: Field, publicKey: Field) {
  return {
    input_format: DATA_FORMAT[card.inputFormat],
    output_format: DATA_FORMAT[card.outputFormat],
    algorithm_type: SM2_ORDER[card.order],
    source_string: text,
    public_key: publicKey,
    public_key_format: DATA_FORMAT[card.keyFormat],
  };
}

export function sm2DecryptRecord(card: Sm2Card, text: Field, privateKey: Field) {
  return {
    input_format: DATA_FORMAT[card.inputFormat],
    output_format: DATA_FORMAT[card.outputFormat],
    algorithm_type: SM2_ORDER[card.order],
    source_string: text,
    private_key: privateKey,
    private_key_format: DATA_FORMAT[card.keyFormat],
  };
}

/** The IV and its format travel only in CBC mode; one format serves key and IV alike. */
export function sm4Record(card: Sm4Card, text: Field, key: Field, iv: Field) {
  const format = DATA_FORMAT[card.keyFormat];
  const head = {
    input_format: DATA_FORMAT[card.inputFormat],
    output_format: DATA_FORMAT[card.outputFormat],
    sm4_algorithm_type: SM4_MODE[card.mode],
    source_string: text,
  };
  if (card.mode === "ecb") return { ...head, key, key_format: format };
  return { ...head, iv, iv_format: format, key, key_format: format };
}

export const SM2_ENCRYPT_EMPTY = "文本输入和公钥不能为空。";
export const SM2_DECRYPT_EMPTY = "文本输入和私钥不能为空。";
export const SM3_EMPTY = "文本输入不能为空。";
export const SM4_CBC_EMPTY = "文本输入、密钥和初始向量不能为空。";
export const SM4_ECB_EMPTY = "文本输入、密钥不能为空。";

/** The check of the SM4 encryption button; null when the call may go out. */
export function sm4EncryptCheck(mode: Sm4ModeValue, text: Field, key: Field, iv: Field): string | null {
  if (mode === "cbc") return isEmpty(text) || isEmpty(key) || isEmpty(iv) ? SM4_CBC_EMPTY : null;
  return isEmpty(text) || isEmpty(key) ? SM4_ECB_EMPTY : null;
}
