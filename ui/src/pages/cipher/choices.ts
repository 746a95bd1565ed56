import type { Choice } from "@/components/ui/select";
import {
  type DataFormatValue,
  FORMAT_LABEL,
  MODE_LABEL,
  ORDER_LABEL,
  type Sm2OrderValue,
  type Sm4ModeValue,
} from "@/pages/cipher/records";

// The option lists of the card rows, in the order the rows show them.

const formats = (...values: DataFormatValue[]): Choice<DataFormatValue>[] =>
  values.map((value) => ({ value, label: FORMAT_LABEL[value] }));

export const ALL_FORMATS = formats("hex", "base64", "text");
export const ENCODED_FORMATS = formats("base64", "hex");
export const CIPHER_INPUT_FORMATS = formats("hex", "base64");
export const PLAIN_OUTPUT_FORMATS = formats("base64", "hex", "text");
export const KEY_IV_FORMATS = formats("base64", "hex", "text");

export const ORDERS: Choice<Sm2OrderValue>[] = (["c1c2c3", "c1c3c2"] as const).map((value) => ({ value, label: ORDER_LABEL[value] }));
export const MODES: Choice<Sm4ModeValue>[] = (["cbc", "ecb"] as const).map((value) => ({ value, label: MODE_LABEL[value] }));
